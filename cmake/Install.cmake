# `cmake --install <build> --prefix P`: the programs in P/bin, their data in P/share/shapeclash,
# where ResourcePath::InstalledRoot looks from the installed binary. Fixed folder names, not
# GNUInstallDirs: the game finds its data by this relative path.
if(SHAPECLASH_GAME)
  install(TARGETS shapeclash RUNTIME DESTINATION bin)
  # The desktop's shapeclash:// handler, naming the installed program: the prefix is known only
  # at install time (`--prefix`), so the entry is written then.
  install(CODE "
    set(SHAPECLASH_EXEC \"\${CMAKE_INSTALL_PREFIX}/bin/shapeclash\")
    set(desktop_entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/shapeclash.desktop\")
    message(STATUS \"Installing: \${desktop_entry}\")
    configure_file(\"${PROJECT_SOURCE_DIR}/app/desktop/shapeclash.desktop.in\" \"\${desktop_entry}\"
                   @ONLY)")
endif()
install(TARGETS gm-service vendor-service RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/shapeclash/resources)
install(FILES ${PROJECT_SOURCE_DIR}/tools/gm-service/gm-service.json
              ${PROJECT_SOURCE_DIR}/tools/vendor-service/vendor-service.json
        DESTINATION share/shapeclash)
