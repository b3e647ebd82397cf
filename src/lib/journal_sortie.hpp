#pragma once
// Where records go and which pass: the filter syntax of the log-filter variable, the line format and
// the installation of an output. Only start-up and tests need this header.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/journal.hpp"

namespace spdlog::sinks { class sink; }

namespace journal {

// "info,qiv_deck_2026_lib::features::obs=debug": a bare level is the default, `cible=niveau` sets a
// level for every target that begins with `cible`, a bare target enables all its levels, "off" silences.
// The longest matching target wins; a record that no directive covers is dropped. An empty filter keeps
// errors only.
class Filtre {
public:
    static Filtre depuis_texte(std::string_view texte);
    bool accepte(Niveau niveau, std::string_view cible) const noexcept;

private:
    struct Directive {
        std::string cible;  // empty: the default
        std::uint8_t maximum = 0;  // 0: off, else the most verbose Niveau written
    };
    std::vector<Directive> directives_;  // longest target first
};

enum class Style { automatique, toujours, jamais };
// The log-style variable: "always", "never", anything else (or nothing) means automatic.
Style lire_style(std::optional<std::string_view> valeur) noexcept;

// "[2026-12-16T06:54:32Z INFO  cible] message", following lines of the message indented by four spaces;
// no line end. With colours, the level is coloured and the brackets dimmed.
std::string formater_ligne(std::chrono::system_clock::time_point instant, Niveau niveau, std::string_view cible,
                           std::string_view message, bool couleurs);

// Replaces the process's output. Until the first call records go to standard error with "info".
void installer(std::shared_ptr<spdlog::sinks::sink> sortie, Filtre filtre, bool couleurs);

}  // namespace journal
