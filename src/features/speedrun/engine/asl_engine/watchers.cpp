#include "features/speedrun/engine/asl_engine/watchers.hpp"

#include <charconv>
#include <cmath>

#include "plateforme/minuscules.hpp"
#include "features/speedrun/journal_speedrun.hpp"
#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"

namespace speedrun {
namespace {

std::optional<std::uint64_t> taille_type(std::string_view reste) {
    if (reste.starts_with('+')) reste.remove_prefix(1);
    if (reste.empty() || !std::ranges::all_of(reste, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::uint64_t taille = 0;
    const auto [fin, erreur] = std::from_chars(reste.data(), reste.data() + reste.size(), taille);
    if (erreur != std::errc() || fin != reste.data() + reste.size()) return std::nullopt;
    return taille;
}

std::optional<ValeurWatcher> lire_valeur(MemoireProcessus& p, const TypeWatcher& type, std::uint64_t a) {
    const auto en = [](auto lu) -> std::optional<ValeurWatcher> {
        if (!lu) return std::nullopt;
        return ValeurWatcher(std::move(*lu));
    };
    switch (type.genre) {
    case GenreWatcher::i32: return en(p.read_i32(a));
    case GenreWatcher::u32: return en(p.read_u32(a));
    case GenreWatcher::i64: return en(p.read_i64(a));
    case GenreWatcher::u64: return en(p.read_u64(a));
    case GenreWatcher::f32: return en(p.read_f32(a));
    case GenreWatcher::f64: return en(p.read_f64(a));
    case GenreWatcher::u8: return en(p.read_u8(a));
    case GenreWatcher::i8: return en(p.read_i8(a));
    case GenreWatcher::i16: return en(p.read_i16(a));
    case GenreWatcher::u16: return en(p.read_u16(a));
    case GenreWatcher::booleen: return en(p.read_bool(a));
    case GenreWatcher::texte: return en(p.read_string(a, type.taille));
    case GenreWatcher::octets: return en(p.read_bytes(a, type.taille));
    }
    return std::nullopt;
}

template <class Champ>
std::string texte_valeurs(std::span<const WatcherMemoire> watchers, Champ champ) {
    nlohmann::json objet = nlohmann::json::object();
    for (const auto& w : watchers) {
        const auto& valeur = w.*champ;
        objet[w.nom] = valeur ? valeur_vers_json(*valeur) : nlohmann::json(nullptr);
    }
    return objet.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<TypeWatcher> lire_type_watcher(std::string_view texte) {
    constexpr std::pair<std::string_view, GenreWatcher> simples[] = {
        {"int", GenreWatcher::i32},   {"uint", GenreWatcher::u32},   {"long", GenreWatcher::i64},
        {"ulong", GenreWatcher::u64}, {"float", GenreWatcher::f32},  {"double", GenreWatcher::f64},
        {"byte", GenreWatcher::u8},   {"sbyte", GenreWatcher::i8},   {"short", GenreWatcher::i16},
        {"ushort", GenreWatcher::u16}, {"bool", GenreWatcher::booleen}};
    for (const auto& [nom, genre] : simples) {
        if (texte == nom) return TypeWatcher{genre, 0};
    }
    for (const auto& [prefixe, genre] : {std::pair{std::string_view("string"), GenreWatcher::texte},
                                         std::pair{std::string_view("byte"), GenreWatcher::octets}}) {
        if (texte.size() > prefixe.size() && texte.starts_with(prefixe)) {
            const auto taille = taille_type(texte.substr(prefixe.size()));
            if (!taille) return std::nullopt;
            return TypeWatcher{genre, *taille};
        }
    }
    return std::nullopt;
}

nlohmann::json valeur_vers_json(const ValeurWatcher& valeur) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                const double d = static_cast<double>(v);
                return std::isfinite(d) ? nlohmann::json(d) : nlohmann::json(nullptr);
            } else {
                return nlohmann::json(v);
            }
        },
        valeur);
}

std::optional<WatcherMemoire> creer_watcher(const VariableAsl& variable) {
    const auto type = lire_type_watcher(variable.type);
    if (!type) {
        journal::attention(cible_moteur, "[ASL] Type '{}' non supporté pour la variable '{}'", variable.type, variable.name);
        return std::nullopt;
    }
    WatcherMemoire watcher{*type, variable.name, variable.offsets, std::nullopt, variable.base, std::nullopt, std::nullopt};
    if (variable.module && !variable.module->empty()) watcher.module = plateforme::minuscules(*variable.module);
    return watcher;
}

void maj_watcher(WatcherMemoire& watcher, MemoireProcessus& process) {
    const auto adresse = resoudre_chemin(process, watcher.module, false, watcher.base, watcher.offsets);
    if (!adresse) return;
    auto lue = lire_valeur(process, watcher.type_valeur, *adresse);
    if (!lue) return;
    watcher.ancienne = std::move(watcher.courante);
    watcher.courante = std::move(lue);
}

void maj_watchers(std::span<WatcherMemoire> watchers, MemoireProcessus& process) {
    for (auto& w : watchers) maj_watcher(w, process);
}

std::string texte_courantes(std::span<const WatcherMemoire> watchers) {
    return texte_valeurs(watchers, &WatcherMemoire::courante);
}

std::string texte_anciennes(std::span<const WatcherMemoire> watchers) {
    return texte_valeurs(watchers, &WatcherMemoire::ancienne);
}

}  // namespace speedrun
