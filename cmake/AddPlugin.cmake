# add_plugin(<name> EFFECT <class> HEADER <header> SOURCES <files>...
#            [EDITOR <class> EDITOR_HEADER <header> EDITOR_SOURCES <files>...])
#
# Builds the plug-in's logic once as the static library <name>_effect, which its tests link,
# and the loadable library <name> (<name>.so or <name>.dll) that exports the entry point. On
# Linux the suite's libraries show their editors through X11 (platform/x11), the others in
# memory (platform/soft). With
# an EDITOR, the editor is built as <name>_editor on the widget core, and only the entry (never
# the effect library) creates it and attaches it to the effect.
#
# The suite is what lives in plugins/: those plug-ins belong to the target `plugins` and are
# installed. Plug-ins made for the tests and benchmarks elsewhere are built the same way but
# never installed, so no folder a musician is sent to holds one.
set(QUORVEL_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
add_custom_target(plugins)

function(add_plugin name)
    cmake_parse_arguments(PLUGIN "" "EFFECT;HEADER;EDITOR;EDITOR_HEADER"
        "SOURCES;EDITOR_SOURCES" ${ARGN})
    if(NOT PLUGIN_EFFECT OR NOT PLUGIN_HEADER)
        message(FATAL_ERROR "add_plugin(${name}) needs EFFECT and HEADER")
    endif()
    if(PLUGIN_EDITOR AND (NOT PLUGIN_EDITOR_HEADER OR NOT PLUGIN_EDITOR_SOURCES))
        message(FATAL_ERROR "add_plugin(${name}) needs EDITOR_HEADER and EDITOR_SOURCES")
    endif()

    add_library(${name}_effect STATIC ${PLUGIN_SOURCES})
    target_link_libraries(${name}_effect PUBLIC quorvel_host)

    set(PLUGIN_EFFECT_HEADER ${PLUGIN_HEADER})
    if(PLUGIN_EDITOR)
        add_library(${name}_editor STATIC ${PLUGIN_EDITOR_SOURCES})
        target_link_libraries(${name}_editor PUBLIC ${name}_effect quorvel_widgets)
        set(PLUGIN_EDITOR_INCLUDES
            "#include \"host/EffectWithEditor.h\"\n#include \"${PLUGIN_EDITOR_HEADER}\"\n")
        set(PLUGIN_TYPE
            "quorvel::EffectWithEditor<quorvel::${PLUGIN_EFFECT}, quorvel::${PLUGIN_EDITOR}>")
        set(plugin_logic ${name}_editor)
        # For other entries that make the same effect with its editor (the LV2 UI libraries).
        set_target_properties(${name}_editor PROPERTIES
            QUORVEL_EFFECT_HEADER ${PLUGIN_HEADER}
            QUORVEL_EDITOR_INCLUDES "${PLUGIN_EDITOR_INCLUDES}"
            QUORVEL_PLUGIN_TYPE "${PLUGIN_TYPE}")
    else()
        set(PLUGIN_EDITOR_INCLUDES "")
        set(PLUGIN_TYPE "quorvel::${PLUGIN_EFFECT}")
        set(plugin_logic ${name}_effect)
    endif()
    set(entry ${CMAKE_CURRENT_BINARY_DIR}/${name}_entry.cpp)
    configure_file(${QUORVEL_CMAKE_DIR}/PluginEntry.cpp.in ${entry} @ONLY)

    add_library(${name} SHARED ${entry} ${QUORVEL_LOAD_HOOK_SOURCE})
    target_link_libraries(${name} PRIVATE ${plugin_logic} quorvel_platform)
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
    quorvel_export_entry_points(${name})
    set_property(GLOBAL APPEND PROPERTY QUORVEL_PLUGINS ${name})

    set(suite_dir ${PROJECT_SOURCE_DIR}/plugins)
    cmake_path(IS_PREFIX suite_dir ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE in_suite)
    if(in_suite)
        add_dependencies(plugins ${name})
        # Linux hosts get the editor in X11 windows; the test plug-ins keep drawing in memory.
        set_target_properties(${name} PROPERTIES QUORVEL_GUI_BACKEND x11)
    endif()
    # A sanitizer build links the sanitizer runtimes, so it is no library to ship. The import
    # library of a Windows build is for linking against, which nobody does.
    if(in_suite AND NOT QUORVEL_SANITIZERS)
        install(TARGETS ${name}
            LIBRARY DESTINATION ${QUORVEL_VST_INSTALL_DIR} COMPONENT plugins
            RUNTIME DESTINATION ${QUORVEL_VST_INSTALL_DIR} COMPONENT plugins
            ARCHIVE DESTINATION lib EXCLUDE_FROM_ALL COMPONENT import-libraries)
    endif()
endfunction()

# Only VSTPluginMain and main are exported, and the C++ runtime is linked in, so the library
# loads in hosts built elsewhere.
function(quorvel_export_entry_points target)
    if(WIN32)
        target_sources(${target} PRIVATE ${QUORVEL_CMAKE_DIR}/exports.def)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    elseif(QUORVEL_SANITIZERS)
        # The sanitizer runtimes need the shared C++ runtime, and a copy of it in every
        # library would show up as a leak each time a library is unloaded.
        target_link_options(${target} PRIVATE
            -Wl,--version-script=${QUORVEL_CMAKE_DIR}/exports.map)
    else()
        target_link_options(${target} PRIVATE
            -static-libgcc -static-libstdc++ -Wl,--no-undefined -Wl,--exclude-libs,ALL
            -Wl,--version-script=${QUORVEL_CMAKE_DIR}/exports.map)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUORVEL_CMAKE_DIR}/exports.map)
    endif()
endfunction()
