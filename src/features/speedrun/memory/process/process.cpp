#include "features/speedrun/memory/process/process.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <unistd.h>

#include "plateforme/minuscules.hpp"
#include "lib/utf8.hpp"
#include "plateforme/processus_memoire.hpp"

namespace speedrun {
namespace {

std::string_view nom_fichier(std::string_view chemin) {
    const auto barre = chemin.rfind('/');
    return barre == std::string_view::npos ? chemin : chemin.substr(barre + 1);
}

template <class T>
T lire_le(std::span<const std::uint8_t> octets, std::size_t pos) {
    T valeur{};
    std::memcpy(&valeur, octets.data() + pos, sizeof(T));
    return valeur;
}

// What the image header at a module's base says: its width, its entry point, and for a Windows image the
// size it occupies once loaded (its file mappings do not cover the sections without data).
struct EnTeteImage {
    std::optional<bool> est_64bit;
    std::uint64_t entree = 0;
    std::optional<std::uint32_t> taille_image;
};

EnTeteImage lire_en_tete(MemoireProcessus& memoire, std::uint64_t base) {
    EnTeteImage en_tete;
    std::uint8_t debut[64];
    if (!memoire.lire_memoire(base, debut)) return en_tete;
    const std::span<const std::uint8_t> d(debut);
    if (d[0] == 0x7F && d[1] == 'E' && d[2] == 'L' && d[3] == 'F') {
        constexpr std::uint16_t et_dyn = 3;
        const bool large = d[4] == 2;
        en_tete.est_64bit = large;
        const std::uint64_t e_entry = large ? lire_le<std::uint64_t>(d, 24) : lire_le<std::uint32_t>(d, 24);
        en_tete.entree = lire_le<std::uint16_t>(d, 16) == et_dyn ? base + e_entry : e_entry;
    } else if (d[0] == 'M' && d[1] == 'Z') {
        std::uint8_t pe[24 + 60];
        const std::uint32_t e_lfanew = lire_le<std::uint32_t>(d, 0x3C);
        if (!memoire.lire_memoire(base + e_lfanew, pe) || std::memcmp(pe, "PE\0\0", 4) != 0) return en_tete;
        const std::span<const std::uint8_t> p(pe);
        constexpr std::uint16_t pe32 = 0x10B, pe32_plus = 0x20B;
        const auto magique = lire_le<std::uint16_t>(p, 24);
        if (magique != pe32 && magique != pe32_plus) return en_tete;
        en_tete.est_64bit = magique == pe32_plus;
        if (const auto point = lire_le<std::uint32_t>(p, 24 + 16); point != 0) en_tete.entree = base + point;
        en_tete.taille_image = lire_le<std::uint32_t>(p, 24 + 56);
    }
    return en_tete;
}

// Files whose mappings are not code of the process: devices, shared memory, anonymous files.
bool est_fichier_module(std::string_view chemin) {
    return chemin.starts_with('/') && !chemin.starts_with("/dev/") && !chemin.starts_with("/memfd:") &&
           !chemin.starts_with("/SYSV");
}

// One module per mapped file: from its lowest mapping to the end of its highest, in address order.
std::vector<ModuleProcessus> modules_depuis_zones(std::span<const plateforme::ZoneMemoire> zones) {
    std::vector<ModuleProcessus> modules;
    std::map<std::string_view, std::size_t> rang;
    std::vector<std::uint64_t> fins;
    for (const auto& zone : zones) {
        if (!est_fichier_module(zone.chemin)) continue;
        const auto [it, nouveau] = rang.try_emplace(zone.chemin, modules.size());
        if (nouveau) {
            modules.push_back(module_processus(std::string(nom_fichier(zone.chemin)), zone.chemin, zone.debut, 0));
            fins.push_back(zone.fin);
        } else {
            fins[it->second] = std::max(fins[it->second], zone.fin);
        }
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        const std::uint64_t etendue = fins[i] - modules[i].base;
        modules[i].size = static_cast<std::uint32_t>(std::min<std::uint64_t>(etendue, std::numeric_limits<std::uint32_t>::max()));
    }
    return modules;
}

// Wine names its processes after the program (comm, cut at 15 bytes); a cut may split a character.
std::string sans_caractere_coupe(std::string nom) {
    std::size_t debut = nom.size();
    while (debut > 0 && (static_cast<unsigned char>(nom[debut - 1]) & 0xC0) == 0x80) --debut;
    if (debut > 0 && static_cast<unsigned char>(nom[debut - 1]) >= 0xC0) {
        const auto premier = static_cast<unsigned char>(nom[debut - 1]);
        const std::size_t attendu = premier >= 0xF0 ? 4 : premier >= 0xE0 ? 3 : 2;
        if (nom.size() - (debut - 1) < attendu) nom.resize(debut - 1);
    }
    return nom;
}

// The path of the program a Wine process runs: its ".exe" mapping named like the process, or its first.
std::optional<std::string> programme_wine(std::span<const plateforme::ZoneMemoire> zones, std::string_view nom_court) {
    std::optional<std::string> premier;
    for (const auto& zone : zones) {
        if (!est_fichier_module(zone.chemin)) continue;
        const auto nom = nom_fichier(zone.chemin);
        if (!plateforme::minuscules(nom).ends_with(".exe")) continue;
        if (nom.substr(0, nom_court.size()) == nom_court) return zone.chemin;
        if (!premier) premier = zone.chemin;
    }
    return premier;
}

// The WebKit processes of the dashboard hold its page: no script reads them.
bool est_processus_webkit(std::string_view executable) { return nom_fichier(executable).starts_with("WebKit"); }

struct Candidat {
    pid_t pid = 0;
    std::string executable;
    bool wine = false;
};

ResultatRecherche ouvrir(const Candidat& trouve) {
    const auto refus = [&](std::string raison) {
        return ResultatRecherche{nullptr, RefusOuverture{static_cast<std::uint32_t>(trouve.pid), std::move(raison)}};
    };
    auto pidfd = plateforme::ouvrir_pidfd(trouve.pid);
    std::optional<std::uint64_t> demarrage;
    if (!pidfd) {
        if (errno != ENOSYS) return refus(std::move(pidfd.error()));
        // A system without pidfds: the start instant stands in for them.
        demarrage = plateforme::instant_demarrage(trouve.pid);
        if (!demarrage) return {};
        pidfd = -1;
    }
    const auto fermer = [&] {
        if (*pidfd >= 0) ::close(*pidfd);
    };
    auto zones = plateforme::lire_zones(trouve.pid);
    if (!zones) {
        fermer();
        return refus(std::move(zones.error()));
    }
    std::string principal = trouve.executable;
    if (trouve.wine) {
        const auto nom_court = sans_caractere_coupe(plateforme::nom_court_processus(trouve.pid).value_or(""));
        auto programme = programme_wine(*zones, nom_court);
        if (!programme) {
            fermer();
            return {};
        }
        principal = std::move(*programme);
    }
    auto modules = modules_depuis_zones(*zones);
    const auto it = std::ranges::find(modules, principal, &ModuleProcessus::path);
    if (it != modules.end()) std::rotate(modules.begin(), it, it + 1);

    auto process = std::make_shared<Process>(plateforme::minuscules(nom_fichier(principal)), std::move(modules), *pidfd,
                                             static_cast<std::uint32_t>(trouve.pid), true, demarrage);
    // The first bytes of the program say whether the system lets us read this process at all.
    std::uint8_t sonde[1];
    const std::uint64_t adresse_sonde = process->modules().empty() ? 0 : process->modules().front().base;
    if (!process->lire_memoire(adresse_sonde, sonde)) {
        const int erreur = errno;
        if (erreur == EPERM || erreur == EACCES || erreur == ESRCH) return refus(plateforme::raison_lecture_refusee(erreur));
    }
    return {std::move(process), std::nullopt};
}

}  // namespace

ModuleProcessus module_processus(std::string name, std::string path, std::uint64_t base, std::uint32_t size,
                                 std::uint64_t entry) {
    ModuleProcessus module{std::move(name), std::move(path), base, entry, size, {}};
    module.nom_minuscule = plateforme::minuscules(module.name);
    return module;
}

const ModuleProcessus* MemoireProcessus::find_module(std::string_view nom) const {
    const std::string cherche = plateforme::minuscules(nom);
    for (const auto& module : modules()) {
        if (module.nom_minuscule == cherche) return &module;
    }
    return nullptr;
}

const ModuleProcessus* MemoireProcessus::main_module() const {
    const auto liste = modules();
    return liste.empty() ? nullptr : &liste.front();
}

std::optional<std::vector<std::uint8_t>> MemoireProcessus::read_bytes(std::uint64_t adresse, std::uint64_t taille) {
    if (taille > taille_max_lecture) return std::nullopt;
    std::vector<std::uint8_t> octets(static_cast<std::size_t>(taille));
    if (taille > 0 && !lire_memoire(adresse, octets)) return std::nullopt;
    return octets;
}

std::optional<std::uint64_t> MemoireProcessus::read_pointer(std::uint64_t adresse) {
    if (is_64bit()) return read_u64(adresse);
    if (const auto court = read_u32(adresse)) return std::uint64_t{*court};
    return std::nullopt;
}

std::optional<bool> MemoireProcessus::read_bool(std::uint64_t adresse) {
    const auto octet = read_u8(adresse);
    if (!octet) return std::nullopt;
    return *octet != 0;
}

std::optional<std::string> MemoireProcessus::read_string(std::uint64_t adresse, std::uint64_t taille) {
    const auto octets = read_bytes(adresse, taille);
    if (!octets) return std::nullopt;
    return decoder_texte_memoire(*octets);
}

std::optional<std::string> decoder_texte_memoire(std::span<const std::uint8_t> octets) {
    if (octets.size() >= 2 && octets[1] == 0) {
        std::string texte;
        const std::size_t unites = octets.size() / 2;
        const auto unite = [&](std::size_t i) {
            return static_cast<char16_t>(octets[2 * i] | (static_cast<unsigned>(octets[2 * i + 1]) << 8));
        };
        for (std::size_t i = 0; i < unites; ++i) {
            const char16_t u = unite(i);
            if (u == 0) break;
            char32_t point = u;
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < unites && unite(i + 1) >= 0xDC00 && unite(i + 1) <= 0xDFFF) {
                point = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (unite(i + 1) - 0xDC00);
                ++i;
            } else if (u >= 0xD800 && u <= 0xDFFF) {
                point = 0xFFFD;
            }
            ajouter_utf8(texte, point);
        }
        return texte;
    }
    const auto fin = std::ranges::find(octets, std::uint8_t{0});
    std::string texte(octets.begin(), fin);
    if (!utf8_valide(texte)) return std::nullopt;
    return texte;
}

bool nom_correspond(std::string_view nom_processus, std::string_view candidat) {
    if (nom_processus.size() >= 4 && nom_processus.ends_with(".exe")) nom_processus.remove_suffix(4);
    return nom_processus == candidat;
}

Process::Process(std::string name, std::vector<ModuleProcessus> modules, int pidfd, std::uint32_t pid, bool is_64bit,
                 std::optional<std::uint64_t> demarrage)
    : name_(std::move(name)), modules_(std::move(modules)), pidfd_(pidfd), demarrage_(demarrage), pid_(pid), is_64bit_(is_64bit) {
    if (!modules_.empty()) {
        // One read of each header at attachment: widths, entry points, sizes of Windows images.
        for (std::size_t i = 0; i < modules_.size(); ++i) {
            const auto en_tete = lire_en_tete(*this, modules_[i].base);
            modules_[i].entry = en_tete.entree;
            if (en_tete.taille_image) modules_[i].size = *en_tete.taille_image;
            if (i == 0) is_64bit_ = en_tete.est_64bit.value_or(true);
        }
    }
}

Process::~Process() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool Process::is_running() {
    if (pidfd_ >= 0) return plateforme::processus_vivant(pidfd_);
    return demarrage_ && plateforme::instant_demarrage(static_cast<pid_t>(pid_)) == demarrage_;
}

bool Process::lire_memoire(std::uint64_t adresse, std::span<std::uint8_t> tampon) {
    return plateforme::lire_memoire_distante(static_cast<pid_t>(pid_), adresse, tampon);
}

ResultatRecherche find_by_name(std::string_view candidat) {
    const std::string cherche = plateforme::minuscules(candidat);
    const std::string cherche_exe = cherche + ".exe";
    std::optional<Candidat> trouve;
    plateforme::parcourir_processus([&](const plateforme::ProcessusListe& p) {
        if (est_processus_webkit(p.executable)) return true;
        if (plateforme::est_chargeur_wine(p.executable)) {
            // Its name is its program's; the kernel's short name tells cheaply whether it can answer.
            const auto court = plateforme::nom_court_processus(p.pid);
            if (!court || court->empty() || !cherche_exe.starts_with(plateforme::minuscules(sans_caractere_coupe(*court)))) {
                return true;
            }
            const auto zones = plateforme::lire_zones(p.pid);
            if (!zones) return true;
            const auto programme = programme_wine(*zones, sans_caractere_coupe(*court));
            if (!programme || !nom_correspond(plateforme::minuscules(nom_fichier(*programme)), cherche)) return true;
            trouve = Candidat{p.pid, p.executable, true};
            return false;
        }
        if (!nom_correspond(plateforme::minuscules(nom_fichier(p.executable)), cherche)) return true;
        trouve = Candidat{p.pid, p.executable, false};
        return false;
    });
    if (!trouve) return {};
    return ouvrir(*trouve);
}

}  // namespace speedrun
