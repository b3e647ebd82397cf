#pragma once
// What the diagnostics say of the machine: the distribution (/etc/os-release) and the kernel (uname).

#include <optional>
#include <string>
#include <string_view>

namespace plateforme {

struct Noyau {
    std::string version;  // uname's release ("6.1.0-18-amd64")
    std::string machine;  // "x86_64"
};

// "Debian GNU/Linux 12 (bookworm) [Linux 6.1.0-18-amd64 x86_64]": the os-release PRETTY_NAME (else NAME
// and VERSION), then the kernel; either part alone when the other is unknown, "Linux (version inconnue)"
// when both are.
std::string texte_version_systeme(const std::optional<Noyau>& noyau, std::optional<std::string_view> os_release);

// One value of an os-release text, unquoted ("PRETTY_NAME=\"Debian GNU/Linux 12\"" gives the name).
std::optional<std::string> valeur_os_release(std::string_view texte, std::string_view cle);

// From this machine: uname(2), /etc/os-release then /usr/lib/os-release.
std::string version_systeme();

}  // namespace plateforme
