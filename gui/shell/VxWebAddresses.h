#pragma once

namespace voxira {

// The pages the Help menu opens in the desktop's web browser.
inline constexpr const char* homepageAddress = "https://voxira.example.org/";
inline constexpr const char* manualAddress = "https://voxira.example.org/manual.pdf";
inline constexpr const char* mailingListAddress = "https://voxira.example.org/mailing-list";

} // namespace voxira
