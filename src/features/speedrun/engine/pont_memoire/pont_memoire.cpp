#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"

#include <atomic>

#include "plateforme/minuscules.hpp"

namespace speedrun {
namespace {

thread_local std::shared_ptr<MemoireProcessus> processus_du_fil;
thread_local std::optional<Instant> echeance_du_fil;
std::atomic<bool> arret_global{false};

std::uint64_t etendre(std::int32_t valeur) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(valeur)); }

enum class Lecture { i32, u32, i64, u64, u8, i8, i16, u16, f32, f64, booleen, texte, octets };

std::optional<Lecture> lecture_du_type(std::string_view type) {
    constexpr std::pair<std::string_view, Lecture> types[] = {
        {"int", Lecture::i32},    {"uint", Lecture::u32},     {"long", Lecture::i64},   {"ulong", Lecture::u64},
        {"byte", Lecture::u8},    {"sbyte", Lecture::i8},     {"short", Lecture::i16},  {"ushort", Lecture::u16},
        {"float", Lecture::f32},  {"double", Lecture::f64},   {"bool", Lecture::booleen}, {"string", Lecture::texte},
        {"bytes", Lecture::octets}};
    for (const auto& [nom, lecture] : types) {
        if (nom == type) return lecture;
    }
    return std::nullopt;
}

template <class V, class T>
std::optional<ValeurMemoire> en_valeur(std::optional<T> lu) {
    if (!lu) return std::nullopt;
    return ValeurMemoire(static_cast<V>(*lu));
}

std::optional<ValeurMemoire> lire(MemoireProcessus& p, Lecture lecture, std::uint64_t a, std::uint64_t taille) {
    switch (lecture) {
    case Lecture::i32: return en_valeur<std::int32_t>(p.read_i32(a));
    case Lecture::u32: return en_valeur<std::int32_t>(p.read_u32(a));
    case Lecture::i64: return en_valeur<std::int64_t>(p.read_i64(a));
    case Lecture::u64: return en_valeur<std::int64_t>(p.read_u64(a));
    case Lecture::u8: return en_valeur<std::int32_t>(p.read_u8(a));
    case Lecture::i8: return en_valeur<std::int32_t>(p.read_i8(a));
    case Lecture::i16: return en_valeur<std::int32_t>(p.read_i16(a));
    case Lecture::u16: return en_valeur<std::int32_t>(p.read_u16(a));
    case Lecture::f32: return en_valeur<double>(p.read_f32(a));
    case Lecture::f64: return en_valeur<double>(p.read_f64(a));
    case Lecture::booleen: return en_valeur<bool>(p.read_bool(a));
    case Lecture::texte: {
        auto lu = p.read_string(a, taille);
        if (!lu) return std::nullopt;
        return ValeurMemoire(std::move(*lu));
    }
    case Lecture::octets: {
        auto lu = p.read_bytes(a, taille);
        if (!lu) return std::nullopt;
        return ValeurMemoire(Octets{std::move(*lu)});
    }
    }
    return std::nullopt;
}

}  // namespace

void definir_processus_courant(std::shared_ptr<MemoireProcessus> process) { processus_du_fil = std::move(process); }

void effacer_processus_courant() { processus_du_fil.reset(); }

std::shared_ptr<MemoireProcessus> processus_courant() { return processus_du_fil; }

void fixer_echeance_appel(std::optional<Instant> echeance) { echeance_du_fil = echeance; }

bool appel_a_abandonner() {
    return arret_global.load(std::memory_order_relaxed) || (echeance_du_fil && HorlogeStable::now() >= *echeance_du_fil);
}

void demander_arret_moteurs() { arret_global = true; }

bool arret_moteurs_demande() { return arret_global.load(); }

std::optional<std::uint64_t> resoudre_chemin(MemoireProcessus& process, const std::optional<std::string>& module,
                                             bool absolu, std::int32_t base, std::span<const std::int32_t> offsets) {
    std::uint64_t adresse = etendre(base);
    if (!absolu) {
        const ModuleProcessus* depart = module ? process.find_module(*module) : process.main_module();
        if (depart == nullptr) return std::nullopt;
        adresse += depart->base;
    }
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i) {
        const auto pointeur = process.read_pointer(adresse + etendre(offsets[i]));
        if (!pointeur || *pointeur == 0) return std::nullopt;
        adresse = *pointeur;
    }
    if (!offsets.empty()) adresse += etendre(offsets.back());
    return adresse;
}

std::optional<ValeurMemoire> deref_pont(const std::optional<std::string>& module, std::int32_t base,
                                        std::span<const std::int32_t> offsets, std::string_view type,
                                        std::uint64_t extra) {
    const auto process = processus_courant();
    if (!process) return std::nullopt;
    PointeurProfond pointeur{{offsets.begin(), offsets.end()}, std::nullopt, base, true};
    if (module && !module->empty()) {
        pointeur.module = plateforme::minuscules(*module);
        pointeur.absolu = false;
    }
    const std::uint64_t taille = extra == 0 ? 1 : extra;
    const auto lecture = lecture_du_type(type);
    if (!lecture) return std::nullopt;
    const auto adresse = resoudre_chemin(*process, pointeur.module, pointeur.absolu, pointeur.base, pointeur.offsets);
    if (!adresse) return std::nullopt;
    return lire(*process, *lecture, *adresse, taille);
}

}  // namespace speedrun
