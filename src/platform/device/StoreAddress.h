#pragma once

#include <string>
#include <string_view>

namespace ls {

// Letters, digits and underscores in at least two non-empty dot-separated parts, none starting
// with a digit: "com.example.app".
bool isReverseDomainName(std::string_view id);

// Stands for the package identifier in a store web address ("https://store.example.com/{id}").
inline constexpr std::string_view kStoreWebAddressId = "{id}";

// The address to hand to the desktop: web addresses pass unchanged; a store address
// "market://details?id=X" becomes `storeWebAddress` with "{id}" replaced by X, or "" when that is
// empty or X is not a reverse-domain name; anything else (files, other schemes that would start
// some program) yields "" and is not opened.
std::string desktopAddress(const std::string& url, const std::string& storeWebAddress);

}  // namespace ls
