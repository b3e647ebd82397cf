# The page is built by Vite from interface/ into a "dist" folder beside the executable (where the setup
# step looks for the overlay server's page files, as in an installed layout), then every file of it is
# compressed into a table that the executable carries (served to the main window through the qiv scheme).
# Each build folder has its own copy, so two builds never overwrite each other's pages. The table is its
# own library, qiv_pages, linked after qiv_core (whose hote/pages_embarquees.cpp reads it) by the program
# and by the tests that serve pages.

set(QIV_DOSSIER_GENERE ${CMAKE_BINARY_DIR}/genere)
file(MAKE_DIRECTORY ${QIV_DOSSIER_GENERE})

file(GLOB_RECURSE QIV_SOURCES_PAGE CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/interface/src/*
  ${CMAKE_SOURCE_DIR}/interface/public/*)
list(APPEND QIV_SOURCES_PAGE
  ${CMAKE_SOURCE_DIR}/interface/index.html
  ${CMAKE_SOURCE_DIR}/interface/diffusion.html
  ${CMAKE_SOURCE_DIR}/interface/vite.config.ts
  ${CMAKE_SOURCE_DIR}/interface/package.json)

# The page's types of the contract with the core (cmake/Contrat.cmake), written before anything of the
# page is checked or built.
list(REMOVE_ITEM QIV_SOURCES_PAGE ${QIV_CONTRAT_TS})

find_program(NPM npm)
if(NOT NPM)
  message(STATUS "npm introuvable : la page, le programme et les tests qui servent des pages ne se construiront pas")
  set(NPM npm)
endif()
add_custom_command(
  OUTPUT ${QIV_DOSSIER_GENERE}/dist.stamp
  COMMAND ${CMAKE_COMMAND} -E env QIV_DIST=${QIV_DIST} ${NPM} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${QIV_DOSSIER_GENERE}/dist.stamp
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/interface
  DEPENDS ${QIV_SOURCES_PAGE} ${CMAKE_BINARY_DIR}/genere/contrat.stamp
  COMMENT "Construction des pages (vite build)"
  VERBATIM)

add_executable(generer_pages_embarquees ${CMAKE_SOURCE_DIR}/outils/generer_pages_embarquees.cpp)
target_include_directories(generer_pages_embarquees PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(generer_pages_embarquees PRIVATE PkgConfig::BROTLI PkgConfig::SODIUM fmt::fmt)

set(QIV_SOURCES_PAGES_EMBARQUEES
  ${QIV_DOSSIER_GENERE}/pages_embarquees_table.cpp
  ${QIV_DOSSIER_GENERE}/pages_embarquees_donnees.S)
add_custom_command(
  OUTPUT ${QIV_SOURCES_PAGES_EMBARQUEES} ${QIV_DOSSIER_GENERE}/pages_embarquees.bin
  COMMAND generer_pages_embarquees ${QIV_DIST} ${QIV_DOSSIER_GENERE}
  DEPENDS generer_pages_embarquees ${QIV_DOSSIER_GENERE}/dist.stamp
  COMMENT "Table des pages embarquées"
  VERBATIM)
set_source_files_properties(${QIV_DOSSIER_GENERE}/pages_embarquees_donnees.S
  PROPERTIES OBJECT_DEPENDS ${QIV_DOSSIER_GENERE}/pages_embarquees.bin)

add_library(qiv_pages STATIC ${QIV_SOURCES_PAGES_EMBARQUEES})
target_include_directories(qiv_pages PRIVATE ${CMAKE_SOURCE_DIR}/src)
