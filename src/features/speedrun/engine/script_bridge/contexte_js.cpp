#include "features/speedrun/engine/script_bridge/contexte_js.hpp"

#include <cmath>

#include <fmt/format.h>
#include <jsc/jsc.h>

#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "plateforme/memoire_residente.hpp"

// Exported by the library but absent from its public headers.
extern "C" {
typedef bool (*JSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit,
                                                   JSShouldTerminateCallback callback, void* context);
JS_EXPORT void JSContextGroupClearExecutionTimeLimit(JSContextGroupRef group);
JS_EXPORT JSObjectRef JSGetMemoryUsageStatistics(JSContextRef ctx);
}

namespace speedrun {
namespace {

// A script stuck in a tight loop is stopped at the loop's head: with the engine's default traps, which
// interrupt the thread by signals, a loop compiled by the optimising tiers was at times never stopped (the
// thread suspended and resumed over and over). The option is read once, before the library's first use,
// which the window's host makes early: it is set as the program loads.
[[maybe_unused]] const bool traps_par_scrutation = jsc_options_set_boolean("usePollingTraps", TRUE);

// How often the watchdog looks at a running call.
constexpr double tranche_surveillance = 0.05;
// How often, at most, the memory of the context is looked at.
constexpr std::chrono::milliseconds intervalle_controle_memoire{5};

struct ChaineJs {
    JSStringRef ref;
    explicit ChaineJs(std::string_view texte) : ref(JSStringCreateWithUTF8CString(std::string(texte).c_str())) {}
    ~ChaineJs() { JSStringRelease(ref); }
    ChaineJs(const ChaineJs&) = delete;
    ChaineJs& operator=(const ChaineJs&) = delete;
};

// The bytes the context group's heap holds: what its blocks take, in use or not yet collected, and the
// memory its objects keep outside it (strings, array buffers).
std::uint64_t taille_tas(JSContextRef ctx) {
    const JSObjectRef statistiques = JSGetMemoryUsageStatistics(ctx);
    if (statistiques == nullptr) return 0;
    double octets = 0;
    for (const char* nom : {"heapSize", "heapCapacity"}) {
        const ChaineJs cle(nom);
        const double valeur = JSValueToNumber(ctx, JSObjectGetProperty(ctx, statistiques, cle.ref, nullptr), nullptr);
        if (std::isfinite(valeur) && valeur > octets) octets = valeur;
    }
    return static_cast<std::uint64_t>(octets);
}

std::string texte_memoire_depassee(std::uint64_t tas, std::uint64_t limite) {
    return fmt::format("mémoire du script dépassée ({} Mio, limite {} Mio)", tas >> 20, limite >> 20);
}

}  // namespace

std::string texte_chaine(JSStringRef chaine) {
    std::string texte(JSStringGetMaximumUTF8CStringSize(chaine), '\0');
    texte.resize(JSStringGetUTF8CString(chaine, texte.data(), texte.size()) - 1);
    return texte;
}

ContexteJs::ContexteJs(GardeMemoire garde) : groupe_(JSContextGroupCreate()), garde_(garde) {
    ctx_ = JSGlobalContextCreateInGroup(groupe_, nullptr);
    armer();
}

ContexteJs::~ContexteJs() {
    JSContextGroupClearExecutionTimeLimit(groupe_);
    for (const auto fonction : gardees_) JSValueUnprotect(ctx_, fonction);
    for (const auto& gardee : chaines_gardees_) {
        if (gardee.valeur != nullptr) JSValueUnprotect(ctx_, gardee.valeur);
    }
    JSGlobalContextRelease(ctx_);
    JSContextGroupRelease(groupe_);
}

void ContexteJs::armer() { JSContextGroupSetExecutionTimeLimit(groupe_, tranche_surveillance, &ContexteJs::surveiller, this); }

// Called on the engine thread, inside the running script, once per slice: a false answer lets the script
// go on, and the next slice is armed here since the engine arms none by itself after a false answer.
bool ContexteJs::surveiller(JSContextRef, void* donnees) {
    auto* contexte = static_cast<ContexteJs*>(donnees);
    if (arret_moteurs_demande() || HorlogeStable::now() >= contexte->echeance_) {
        contexte->expire_ = true;
        return true;
    }
    // A call that piles up memory is ended within a slice of passing the bound, not at its time bound.
    if (contexte->controler_memoire()) return true;
    contexte->armer();
    return false;
}

bool ContexteJs::controler_memoire() {
    // Calls come by the hundred a second; the memory is looked at every few milliseconds, which is less
    // than what a script can allocate meanwhile by far.
    const auto maintenant = HorlogeStable::now();
    if (memoire_depassee_ || maintenant < prochain_controle_) return memoire_depassee_;
    prochain_controle_ = maintenant + intervalle_controle_memoire;
    if (garde_.mesure_due(plateforme::memoire_residente())) memoire_depassee_ = garde_.enregistrer(taille_tas(ctx_));
    return memoire_depassee_;
}

std::optional<std::uint64_t> ContexteJs::memoire_depassee() const {
    if (!memoire_depassee_) return std::nullopt;
    return garde_.dernier_tas();
}

Resultat<JSValueRef> ContexteJs::conclure(JSValueRef valeur, JSValueRef exception, std::chrono::milliseconds limite) {
    fixer_echeance_appel(std::nullopt);
    // A call that ended early leaves the slice it was in: the next call starts a fresh one.
    armer();
    if (controler_memoire()) return echec(texte_memoire_depassee(garde_.dernier_tas(), garde_.limite()));
    if (expire_) {
        if (arret_moteurs_demande()) return echec("arrêt du programme");
        return echec(fmt::format("délai d'exécution dépassé ({} ms)", limite.count()));
    }
    if (exception != nullptr) return echec(texte(exception).value_or("exception"));
    return valeur;
}

Resultat<JSValueRef> ContexteJs::evaluer(std::string_view source, std::chrono::milliseconds limite) {
    if (memoire_depassee_) return echec(texte_memoire_depassee(garde_.dernier_tas(), garde_.limite()));
    const ChaineJs script(source);
    expire_ = false;
    echeance_ = HorlogeStable::now() + limite;
    fixer_echeance_appel(echeance_);
    JSValueRef exception = nullptr;
    const JSValueRef valeur = JSEvaluateScript(ctx_, script.ref, nullptr, nullptr, 1, &exception);
    return conclure(valeur, exception, limite);
}

Resultat<JSValueRef> ContexteJs::appeler(JSObjectRef fonction, std::span<const JSValueRef> arguments,
                                         std::chrono::milliseconds limite) {
    if (memoire_depassee_) return echec(texte_memoire_depassee(garde_.dernier_tas(), garde_.limite()));
    expire_ = false;
    echeance_ = HorlogeStable::now() + limite;
    fixer_echeance_appel(echeance_);
    JSValueRef exception = nullptr;
    const JSValueRef valeur =
        JSObjectCallAsFunction(ctx_, fonction, nullptr, arguments.size(), arguments.data(), &exception);
    return conclure(valeur, exception, limite);
}

JSObjectRef ContexteJs::garder(JSObjectRef fonction) {
    JSValueProtect(ctx_, fonction);
    gardees_.push_back(fonction);
    return fonction;
}

std::optional<std::string> ContexteJs::texte(JSValueRef valeur) {
    JSValueRef exception = nullptr;
    JSStringRef chaine = JSValueToStringCopy(ctx_, valeur, &exception);
    if (chaine == nullptr || exception != nullptr) {
        if (chaine != nullptr) JSStringRelease(chaine);
        return std::nullopt;
    }
    std::string resultat = texte_chaine(chaine);
    JSStringRelease(chaine);
    return resultat;
}

JSValueRef ContexteJs::chaine(std::string_view texte) {
    const ChaineJs c(texte);
    return JSValueMakeString(ctx_, c.ref);
}

JSValueRef ContexteJs::chaine_gardee(std::size_t emplacement, std::string_view texte) {
    auto& gardee = chaines_gardees_.at(emplacement);
    if (gardee.valeur != nullptr && gardee.texte == texte) return gardee.valeur;
    if (gardee.valeur != nullptr) JSValueUnprotect(ctx_, gardee.valeur);
    gardee.texte.assign(texte);
    gardee.valeur = chaine(texte);
    JSValueProtect(ctx_, gardee.valeur);
    return gardee.valeur;
}

void ContexteJs::definir_global(std::string_view nom, JSValueRef valeur) {
    const ChaineJs n(nom);
    JSObjectSetProperty(ctx_, global(), n.ref, valeur, kJSPropertyAttributeNone, nullptr);
}

JSValueRef ContexteJs::lire_global(std::string_view nom) {
    const ChaineJs n(nom);
    return JSObjectGetProperty(ctx_, global(), n.ref, nullptr);
}

}  // namespace speedrun
