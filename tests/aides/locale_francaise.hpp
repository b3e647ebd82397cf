#pragma once
// The process's locale set to French for the time of a test, as GTK sets it from a French user's
// environment: a decimal comma, and the C library's error texts in French.

#include <clocale>
#include <string>

namespace aides {

class LocaleFrancaise {
public:
    LocaleFrancaise() : avant_(std::setlocale(LC_ALL, nullptr)) { active_ = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr; }
    ~LocaleFrancaise() { std::setlocale(LC_ALL, avant_.c_str()); }
    LocaleFrancaise(const LocaleFrancaise&) = delete;
    LocaleFrancaise& operator=(const LocaleFrancaise&) = delete;
    bool active() const { return active_; }

private:
    std::string avant_;
    bool active_ = false;
};

inline constexpr const char* sans_locale_francaise = "the fr_FR.UTF-8 locale is not generated on this machine (locale-gen)";

}  // namespace aides
