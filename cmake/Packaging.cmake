# What a musician installs: the documents beside the plug-ins, plughost, and CPack's packages
# (scripts/package.sh): on Linux a Debian package of the plug-ins (VST 2 and LV2) and one of
# plughost, on Windows a zip of the DLLs of the build's architecture.
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

if(WIN32)
    set(plugins_doc_dir ${QUORVEL_VST_INSTALL_DIR})
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${plugins_doc_dir}
        COMPONENT plugins)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${plugins_doc_dir}
        RENAME LICENSE.txt COMPONENT plugins)
    install(FILES ${packaging_dir}/INSTALL-windows.txt DESTINATION ${plugins_doc_dir}
        RENAME INSTALL.txt COMPONENT plugins)
else()
    # Debian keeps each package's documents in a folder of the package's name, with the licence
    # as "copyright" and a changelog compressed without a timestamp.
    # The changelog and plughost's manual page carry the project's version; Debian wants both
    # compressed, without a timestamp.
    foreach(document changelog plughost.1)
        configure_file(${packaging_dir}/${document}.in ${CMAKE_BINARY_DIR}/packaging/${document}
            @ONLY)
        execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/${document}
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
    foreach(component plugins plughost)
        set(doc_dir share/doc/quorvel-${component})
        install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} RENAME copyright
            COMPONENT ${component})
        install(FILES ${changelog} DESTINATION ${doc_dir} COMPONENT ${component})
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/quorvel-plugins
        COMPONENT plugins)
    # Every plug-in of the suite has its LV2 bundle, made by lv2/ into one folder of the build.
    if(QUORVEL_LV2_INSTALL_DIR AND QUORVEL_LV2_DIR)
        file(GLOB suite_plugins LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/plugins
            ${PROJECT_SOURCE_DIR}/plugins/*)
        foreach(name IN LISTS suite_plugins)
            if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/plugins/${name})
                install(DIRECTORY ${QUORVEL_LV2_DIR}/${name}.lv2
                    DESTINATION ${QUORVEL_LV2_INSTALL_DIR} COMPONENT plugins)
            endif()
        endforeach()
    endif()
    if(TARGET plughost)
        install(TARGETS plughost RUNTIME DESTINATION bin COMPONENT plughost)
        install(FILES ${CMAKE_BINARY_DIR}/packaging/plughost.1.gz DESTINATION share/man/man1 COMPONENT plughost)
    endif()
endif()

set(CPACK_PACKAGE_NAME quorvel-plugins)
set(CPACK_PACKAGE_VENDOR Quorvel)
set(CPACK_PACKAGE_CONTACT "Quorvel <support@quorvel.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(windows_arch win64)
    else()
        set(windows_arch win32)
    endif()
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME quorvel-plugins-${PROJECT_VERSION}-${windows_arch})
    set(CPACK_COMPONENTS_ALL plugins)
    set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL plugins)
    if(TARGET plughost)
        list(APPEND CPACK_COMPONENTS_ALL plughost)
    endif()
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
    set(CPACK_DEBIAN_PACKAGE_SECTION sound)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # The libraries say what they need; nothing else is asked for.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # CPack gives every package with a shared object below /usr/lib maintainer scripts that run
    # ldconfig. Plug-ins are no libraries ldconfig indexes, and a package with a postrm stays
    # listed (config-files) after apt remove. Naming the two scripts as extra control files that
    # do not exist turns them off without adding any.
    set(CPACK_DEBIAN_PLUGINS_PACKAGE_CONTROL_EXTRA
        ${CMAKE_BINARY_DIR}/packaging/no-scripts/postinst
        ${CMAKE_BINARY_DIR}/packaging/no-scripts/postrm)
    set(CPACK_DEBIAN_PLUGINS_PACKAGE_NAME quorvel-plugins)
    set(CPACK_DEBIAN_PLUGHOST_PACKAGE_NAME quorvel-plughost)
    # The first line is the synopsis; a blank line separates paragraphs.
    set(CPACK_DEBIAN_PLUGINS_DESCRIPTION
        "Ten MIDI plug-ins for music software (VST 2 and LV2)
Scalomir (scale quantiser), Brenlit (controller value filter), Valdrin
(note range filter), Sorvane (note-triggered envelope gate for audio),
Kelvost (velocity filter), Marquil (channeliser), Tavrune (transposer),
Lunfeth (single note filter), Gavorn (velocity amplifier) and Pellix
(controller renumberer).

The VST 2 libraries go to /usr/lib/vst and the LV2 bundles to /usr/lib/lv2,
where Linux hosts look for plug-ins. Every plug-in but Pellix has an editor.")
    set(CPACK_DEBIAN_PLUGHOST_DESCRIPTION
        "Command-line host for the Quorvel plug-ins
plughost plays MIDI files and audio through a chain of VST 2 plug-ins,
prints what a plug-in tells a host, draws an editor into a PNG file and
shows the editors in windows.")
endif()

include(CPack)
