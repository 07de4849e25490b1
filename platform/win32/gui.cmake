# The Win32 backend of platform/Gui.h: USER, GDI, OLE and the shell. msimg32 is looked up at
# run time (TransparentBlt), never linked, so the editors also run where it is missing.
add_library(quorvel_gui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Win32Paint.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32Window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32Frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32Drop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32EditField.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32Input.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32Menu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Win32Resources.cpp)
target_include_directories(quorvel_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quorvel_gui
    PUBLIC quorvel_platform
    PRIVATE quorvel_warnings
    INTERFACE user32 gdi32 ole32 shell32 uuid)
