// What ends the launcher when an exception escapes everything (the run catches all it expects):
// std::abort, as libstdc++'s own handler of that name does once it has printed the exception's
// type, demangled, on a console that a GUI program does not have. Defined here, libstdc++'s is
// not linked, nor the demangler that it alone calls.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
