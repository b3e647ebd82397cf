#include "lib/journal.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <mutex>
#include <unistd.h>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "lib/journal_sortie.hpp"

namespace journal {
namespace {

std::optional<std::uint8_t> lire_niveau(std::string_view texte) {
    std::string minuscules(texte);
    std::ranges::transform(minuscules, minuscules.begin(), [](unsigned char c) { return std::tolower(c); });
    if (minuscules == "off") return 0;
    if (minuscules == "error") return 1;
    if (minuscules == "warn") return 2;
    if (minuscules == "info") return 3;
    if (minuscules == "debug") return 4;
    if (minuscules == "trace") return 5;
    return std::nullopt;
}

struct Etat {
    std::shared_ptr<spdlog::sinks::sink> sortie;
    Filtre filtre;
    bool couleurs = false;
};

std::shared_ptr<spdlog::sinks::sink> sortie_stderr() {
    auto sortie = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sortie->set_pattern("%v");
    return sortie;
}

// Installed states are kept for the life of the process so that a record being written while another
// output is installed (tests only) never reads a freed state.
std::mutex mutex_installations;
std::vector<std::unique_ptr<const Etat>> installations;
std::atomic<const Etat*> etat_courant{nullptr};

const Etat& etat() {
    if (const Etat* e = etat_courant.load(std::memory_order_acquire)) return *e;
    std::lock_guard verrou(mutex_installations);
    if (const Etat* e = etat_courant.load(std::memory_order_acquire)) return *e;
    installations.push_back(std::make_unique<const Etat>(
        Etat{sortie_stderr(), Filtre::depuis_texte("info"), isatty(STDERR_FILENO) == 1}));
    etat_courant.store(installations.back().get(), std::memory_order_release);
    return *installations.back();
}

std::string_view nom_niveau(Niveau niveau) {
    switch (niveau) {
        case Niveau::erreur: return "ERROR";
        case Niveau::attention: return "WARN ";
        case Niveau::info: return "INFO ";
        case Niveau::debug: return "DEBUG";
        case Niveau::trace: return "TRACE";
    }
    return "?????";
}

std::string_view couleur_niveau(Niveau niveau) {
    switch (niveau) {
        case Niveau::erreur: return "\x1b[31m";
        case Niveau::attention: return "\x1b[33m";
        case Niveau::info: return "\x1b[32m";
        case Niveau::debug: return "\x1b[34m";
        case Niveau::trace: return "\x1b[36m";
    }
    return "";
}

}  // namespace

Filtre Filtre::depuis_texte(std::string_view texte) {
    Filtre filtre;
    // What follows a "/" would be a message pattern; this program does not filter on messages.
    texte = texte.substr(0, texte.find('/'));
    std::size_t debut = 0;
    while (debut <= texte.size()) {
        const std::size_t fin = std::min(texte.find(',', debut), texte.size());
        const std::string_view morceau = texte.substr(debut, fin - debut);
        debut = fin + 1;
        if (morceau.empty()) continue;
        const std::size_t egal = morceau.find('=');
        if (egal == std::string_view::npos) {
            if (auto niveau = lire_niveau(morceau)) filtre.directives_.push_back({"", *niveau});
            else filtre.directives_.push_back({std::string(morceau), 5});
            continue;
        }
        const auto niveau = lire_niveau(morceau.substr(egal + 1));
        if (!niveau) continue;  // an unknown level leaves that directive out
        filtre.directives_.push_back({std::string(morceau.substr(0, egal)), *niveau});
    }
    if (filtre.directives_.empty()) filtre.directives_.push_back({"", 1});
    // Longest target first; among equal lengths, the order they were written in (a plain sort on the
    // position keeps that without libstdc++'s temporary buffer, which clang reports as deprecated).
    std::vector<std::pair<std::size_t, Directive>> rangees;
    rangees.reserve(filtre.directives_.size());
    for (auto& directive : filtre.directives_) rangees.emplace_back(rangees.size(), std::move(directive));
    std::ranges::sort(rangees, [](const auto& a, const auto& b) {
        if (a.second.cible.size() != b.second.cible.size()) return a.second.cible.size() > b.second.cible.size();
        return a.first < b.first;
    });
    filtre.directives_.clear();
    for (auto& [position, directive] : rangees) filtre.directives_.push_back(std::move(directive));
    return filtre;
}

bool Filtre::accepte(Niveau niveau, std::string_view cible) const noexcept {
    for (const auto& directive : directives_) {
        if (cible.starts_with(directive.cible)) return static_cast<std::uint8_t>(niveau) <= directive.maximum;
    }
    return false;
}

Style lire_style(std::optional<std::string_view> valeur) noexcept {
    if (valeur == "always") return Style::toujours;
    if (valeur == "never") return Style::jamais;
    return Style::automatique;
}

std::string formater_ligne(std::chrono::system_clock::time_point instant, Niveau niveau, std::string_view cible,
                           std::string_view message, bool couleurs) {
    const std::time_t secondes = std::chrono::system_clock::to_time_t(instant);
    std::tm utc{};
    gmtime_r(&secondes, &utc);
    char horodatage[32];
    std::strftime(horodatage, sizeof horodatage, "%Y-%m-%dT%H:%M:%SZ", &utc);

    std::string ligne;
    ligne.reserve(message.size() + cible.size() + 40);
    const std::string_view attenue = couleurs ? "\x1b[90m" : "";
    const std::string_view normal = couleurs ? "\x1b[0m" : "";
    ligne += attenue;
    ligne += '[';
    ligne += normal;
    ligne += horodatage;
    ligne += ' ';
    if (couleurs) ligne += couleur_niveau(niveau);
    ligne += nom_niveau(niveau);
    ligne += normal;
    ligne += ' ';
    ligne += cible;
    ligne += attenue;
    ligne += ']';
    ligne += normal;
    ligne += ' ';
    std::size_t debut = 0;
    for (;;) {
        const std::size_t fin = message.find('\n', debut);
        ligne += message.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut);
        if (fin == std::string_view::npos) break;
        ligne += "\n    ";
        debut = fin + 1;
    }
    return ligne;
}

void installer(std::shared_ptr<spdlog::sinks::sink> sortie, Filtre filtre, bool couleurs) {
    sortie->set_pattern("%v");
    std::lock_guard verrou(mutex_installations);
    installations.push_back(std::make_unique<const Etat>(Etat{std::move(sortie), std::move(filtre), couleurs}));
    etat_courant.store(installations.back().get(), std::memory_order_release);
}

bool actif(Niveau niveau, std::string_view cible) noexcept { return etat().filtre.accepte(niveau, cible); }

void ecrire(Niveau niveau, std::string_view cible, std::string_view message) noexcept {
    try {
        const Etat& e = etat();
        const std::string ligne =
            formater_ligne(std::chrono::system_clock::now(), niveau, cible, message, e.couleurs);
        e.sortie->log(spdlog::details::log_msg(cible, spdlog::level::info, ligne));
    } catch (...) {
        // A log line that cannot be written (full disk, no memory) is lost; the program goes on.
    }
}

}  // namespace journal
