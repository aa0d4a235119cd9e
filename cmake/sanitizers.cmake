# The instrumentation of everything the fuzz target links: AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report ends the run (a report that let the run go on would
# leave the fuzzer's exit code, and so the replay test, at 0), and libFuzzer's coverage, so that
# the fuzzer also finds its way through POCO's parsing. Included by the fuzz tree and, through
# CMAKE_PROJECT_INCLUDE, by POCO's build in scripts/build-deps.sh fuzz. Needs clang.
set(ZIPSTART_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all)
add_compile_options(${ZIPSTART_SANITIZERS} -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -gline-tables-only)
add_link_options(${ZIPSTART_SANITIZERS})
