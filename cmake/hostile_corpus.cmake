# zipstart_add_hostile_corpus(<dir> <program> [<dependency>...])
#
# Adds the target hostile_archives (part of all), which writes the hostile-archive corpus and its
# table (see tests/make_hostile_archives.py) into <dir>, the folder replaced as a whole, with the
# file <program> as the setup program the archives carry. It runs again whenever the generator, the
# fuzzer's regressions (which the corpus copies) or <program> change; <dependency>... are targets
# or files it waits for besides, such as the target that builds <program>.
function(zipstart_add_hostile_corpus dir program)
  set(tests ${PROJECT_SOURCE_DIR}/tests)
  file(GLOB generator CONFIGURE_DEPENDS ${tests}/corpus/*.py ${tests}/corpus/go_writer/*.go ${tests}/fuzz/regressions/*)
  add_custom_command(OUTPUT ${dir}/cases.tsv
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
    COMMAND /usr/bin/python3 -B ${tests}/make_hostile_archives.py ${program} ${dir}
    DEPENDS ${program} ${ARGN} ${tests}/make_hostile_archives.py ${generator}
    COMMENT "Writing the hostile-archive corpus")
  add_custom_target(hostile_archives ALL DEPENDS ${dir}/cases.tsv)
endfunction()
