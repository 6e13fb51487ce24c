#pragma once

namespace installer {

// Yes when the local service control manager opens with administrator rights.
// Windows builds only.
bool IsAdministrator();

} // namespace installer
