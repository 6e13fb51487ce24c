// The C++ runtime's default terminate handler prints the uncaught exception's type
// through its demangler, some 50 KB in each of the two installer programs, which must
// stay small. Neither lets an exception escape its boundaries; should one ever do so,
// ending at once is enough. Linked directly into each program, so that it replaces
// the runtime's own.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

} // namespace __gnu_cxx
