// The C++ runtime's default terminate handler prints the uncaught exception's type
// through its demangler, some 50 KB of a stub that must stay small. setupstub lets no
// exception escape its boundaries; should one ever do so, ending at once is enough.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

} // namespace __gnu_cxx
