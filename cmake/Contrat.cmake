# The contract with the page on its own: the declarations of every command, event and plugin operation
# (light headers of records: Boost.Describe, the JSON library's headers, fmt), the writer of the page's
# TypeScript types, and the tool that writes them into interface/src/lib/contrat.genere.ts. Included by
# the program's build and by outils/contrat/CMakeLists.txt, which builds only this (no GTK, WebKit, curl
# or other library of the program), for `npm run contrat` on a fresh clone.
#
# Expects QIV_RACINE (the project's folder) and the targets Boost::headers, nlohmann_json::nlohmann_json
# and fmt::fmt.

set(QIV_SOURCES_CONTRAT
  ${QIV_RACINE}/src/app/contrat.cpp
  ${QIV_RACINE}/src/lib/contrat/typescript.cpp)
add_library(qiv_contrat OBJECT ${QIV_SOURCES_CONTRAT})
target_include_directories(qiv_contrat PUBLIC ${QIV_RACINE}/src)
target_link_libraries(qiv_contrat PUBLIC Boost::headers nlohmann_json::nlohmann_json fmt::fmt)

set(QIV_CONTRAT_TS ${QIV_RACINE}/interface/src/lib/contrat.genere.ts)
add_executable(generer_contrat ${QIV_RACINE}/outils/generer_contrat.cpp)
target_link_libraries(generer_contrat PRIVATE qiv_contrat)

# Rewritten only when it changes (a file of the page's sources that git ignores).
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/genere/contrat.stamp
  BYPRODUCTS ${QIV_CONTRAT_TS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/genere
  COMMAND generer_contrat ${QIV_CONTRAT_TS}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/genere/contrat.stamp
  DEPENDS generer_contrat
  COMMENT "Types du contrat de la page"
  VERBATIM)
add_custom_target(contrat_page ALL DEPENDS ${CMAKE_BINARY_DIR}/genere/contrat.stamp)
