# `cmake --install <build> --prefix P`: the programs in P/bin, their data in P/share/shapeclash,
# where ResourcePath::InstalledRoot looks from the installed binary. Fixed folder names, not
# GNUInstallDirs: the game finds its data by this relative path.
if(SHAPECLASH_GAME)
  install(TARGETS shapeclash RUNTIME DESTINATION bin)
endif()
install(TARGETS gm-service vendor-service RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION share/shapeclash/resources)
install(FILES ${PROJECT_SOURCE_DIR}/tools/gm-service/gm-service.json
              ${PROJECT_SOURCE_DIR}/tools/vendor-service/vendor-service.json
        DESTINATION share/shapeclash)
