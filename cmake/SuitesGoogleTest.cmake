# One CTest test per GoogleTest suite, named "Suite.* [binary]" (the binary's name without "qiv_tests_":
# two binaries may hold suites of the same name): a suite's cases run one after another in one
# process, so that a journey's cases can share a program start (tests/e2e/demarrage_partage.hpp) and a
# unit suite pays one process start instead of one per case (a sanitizer build of a test binary takes
# about a second of processor time to start). The test script's closing count reads each case's own line
# in the suite's output (outils/compter_resultats.py).
#
#   qiv_tests_par_suite(<target> [FILTRE <gtest filter>] [DELAI_PAR_CAS <s>] [PROPRIETES <test properties…>])
#
# The suites are listed from the built binary when CTest starts (as gtest_discover_tests' PRE_TEST mode),
# so a suite added to a source file needs no change here. Each test's time-out is DELAI_PAR_CAS seconds for
# each of its cases: a guard against a hang, far above what a case takes on a loaded machine.

set(QIV_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(qiv_tests_par_suite cible)
  cmake_parse_arguments(S "" "FILTRE;DELAI_PAR_CAS" "PROPRIETES" ${ARGN})
  if(NOT S_FILTRE)
    set(S_FILTRE "*")
  endif()
  if(NOT S_DELAI_PAR_CAS)
    set(S_DELAI_PAR_CAS 300)
  endif()
  string(MD5 cle "${S_FILTRE}")
  string(REGEX REPLACE "^qiv_tests_" "" binaire ${cible})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${cible}_suites_${cle})
  string(CONCAT contenu
    "if(EXISTS \"$<TARGET_FILE:${cible}>\")\n"
    "  if(NOT EXISTS \"${base}_tests.cmake\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${cible}>\" OR\n"
    "     NOT \"${base}_tests.cmake\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")\n"
    "    include(\"${QIV_SUITES_SCRIPT}\")\n"
    "    qiv_ecrire_tests_par_suite([==[$<TARGET_FILE:${cible}>]==] [==[${S_FILTRE}]==] [==[${base}_tests.cmake]==] ${binaire}\n"
    "      ${S_DELAI_PAR_CAS} [==[${S_PROPRIETES}]==])\n"
    "  endif()\n"
    "  include(\"${base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${cible}_NON_CONSTRUIT ${cible}_NON_CONSTRUIT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${base}_inclure.cmake CONTENT "${contenu}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_inclure.cmake)
endfunction()

# Run by CTest: lists the binary's cases and writes one add_test per suite into `fichier`.
function(qiv_ecrire_tests_par_suite executable filtre fichier binaire delai_par_cas proprietes)
  execute_process(COMMAND "${executable}" --gtest_list_tests "--gtest_filter=${filtre}"
    OUTPUT_VARIABLE sortie ERROR_VARIABLE erreurs RESULT_VARIABLE code TIMEOUT 120)
  if(NOT code EQUAL 0)
    file(WRITE "${fichier}" "add_test([==[${executable} (liste des tests)]==] \"${executable}\" --gtest_list_tests)\n")
    message(WARNING "${executable} --gtest_list_tests : ${code}\n${sortie}${erreurs}")
    return()
  endif()
  # Parameters and type names follow a '#': they may hold any character, and only names are wanted.
  string(REGEX REPLACE "#[^\n]*" "" sortie "${sortie}")
  string(REPLACE ";" "" sortie "${sortie}")
  string(REPLACE "\n" ";" lignes "${sortie}")
  set(suites "")
  set(suite "")
  foreach(ligne IN LISTS lignes)
    if(ligne MATCHES "^([^ ]+)\\. *$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cas_${suite} 0)
    elseif(suite AND ligne MATCHES "^  +[^ ]")
      math(EXPR cas_${suite} "${cas_${suite}} + 1")
    endif()
  endforeach()
  set(texte "")
  foreach(suite IN LISTS suites)
    math(EXPR delai "${delai_par_cas} * ${cas_${suite}}")
    set(nom "${suite}.* [${binaire}]")
    string(APPEND texte
      "add_test([==[${nom}]==] \"${executable}\" [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${nom}]==] PROPERTIES TIMEOUT ${delai} ${proprietes})\n")
  endforeach()
  file(WRITE "${fichier}" "${texte}")
endfunction()
