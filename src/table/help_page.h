#pragma once
// Where the game's information page lives on the operator's web site. The operator sets
// the address with the QUORRAL_HELP_PAGE environment variable; this is the default.
namespace quorral {
inline constexpr const char* kDefaultHelpPage =
    "https://quorral.example/gameinfo/Quorral/index.php";
inline constexpr const char* kHelpPageVariable = "QUORRAL_HELP_PAGE";
}  // namespace quorral
