#pragma once

namespace voxira {

// The settings keys of the web pages the Help menu opens in the desktop's web browser. The
// addresses are the site's to set; an entry whose address is empty is disabled.
inline constexpr const char* homepageAddressKey = "help/homepageAddress";
inline constexpr const char* mailingListAddressKey = "help/mailingListAddress";

// Where the user manual is installed, from the folder of the program: bin/../share/doc/....
inline constexpr const char* manualIndexFromProgram = "../share/doc/voxira/manual/index.html";

} // namespace voxira
