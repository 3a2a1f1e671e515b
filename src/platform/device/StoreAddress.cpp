/*
 * Decides which addresses may reach the desktop, turning store links into web pages by way of a
 * strict check of the package id.
 */
#include "platform/device/StoreAddress.h"

namespace ls {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool isReverseDomainName(std::string_view id) {
    int parts = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = id.find('.', start);
        const std::string_view part = id.substr(start, dot == std::string_view::npos ? id.npos : dot - start);
        // A leading, trailing or doubled dot shows up as an empty part: "com." leaves one after
        // its dot.
        if (part.empty() || (part[0] >= '0' && part[0] <= '9')) return false;
        for (char c : part) {
            const bool ok =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            if (!ok) return false;
        }
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

std::string desktopAddress(const std::string& url, const std::string& storeWebAddress) {
    const std::string market = "market://details?id=";
    if (startsWith(url, market.c_str())) {
        // The id is everything after the prefix, so an extra parameter such as "&x=1" fails the
        // name check.
        const std::string id = url.substr(market.size());
        const size_t at = storeWebAddress.find(kStoreWebAddressId);
        if (at == std::string::npos || !isReverseDomainName(id)) return {};
        // Just the first placeholder is replaced. With "shop/{id}/x", `at` is 5 and the tail
        // starts at 9, giving "shop/com.example.app/x".
        return storeWebAddress.substr(0, at) + id + storeWebAddress.substr(at + kStoreWebAddressId.size());
    }
    if (startsWith(url, "https://") || startsWith(url, "http://")) return url;
    return {};
}

}  // namespace ls
