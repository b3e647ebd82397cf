#include "features/speedrun/engine/script_bridge/natifs.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "features/speedrun/engine/pont_memoire/pont_memoire.hpp"
#include "features/speedrun/journal_speedrun.hpp"
#include "features/speedrun/memory/signature_scanner/signature_scanner.hpp"
#include "lib/utf8.hpp"
#include "plateforme/environnement.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace speedrun {
namespace {

JSValueRef argument(std::size_t n, const JSValueRef arguments[], std::size_t i) {
    return i < n ? arguments[i] : nullptr;
}

std::optional<std::string> lire_texte(JSContextRef ctx, JSValueRef valeur) {
    if (valeur == nullptr || !JSValueIsString(ctx, valeur)) return std::nullopt;
    JSStringRef chaine = JSValueToStringCopy(ctx, valeur, nullptr);
    if (chaine == nullptr) return std::nullopt;
    std::string texte = texte_chaine(chaine);
    JSStringRelease(chaine);
    return texte;
}

double lire_nombre(JSContextRef ctx, JSValueRef valeur) {
    if (valeur == nullptr || !JSValueIsNumber(ctx, valeur)) return 0;
    return JSValueToNumber(ctx, valeur, nullptr);
}

JSValueRef propriete(JSContextRef ctx, JSObjectRef objet, const char* nom, bool& echoue) {
    JSStringRef n = JSStringCreateWithUTF8CString(nom);
    JSValueRef exception = nullptr;
    JSValueRef valeur = JSObjectGetProperty(ctx, objet, n, &exception);
    JSStringRelease(n);
    echoue = exception != nullptr;
    return valeur;
}

// Hands each element of an Array to `voir` as it is read (anything else, a list that cannot be read or
// one too long, is empty); an element that cannot be read is handed as null. False when a read failed.
// Elements are used at once: one a getter made is kept alive by nothing else once the next is read.
template <class Voir>
bool parcourir_liste(JSContextRef ctx, JSValueRef valeur, Voir voir) {
    if (valeur == nullptr || !JSValueIsArray(ctx, valeur)) return true;
    JSObjectRef tableau = JSValueToObject(ctx, valeur, nullptr);
    if (tableau == nullptr) return true;
    bool echoue = false;
    const JSValueRef longueur = propriete(ctx, tableau, "length", echoue);
    if (echoue) return false;
    const double n = lire_nombre(ctx, longueur);
    if (!(n > 0) || n > static_cast<double>(longueur_max_liste)) return true;
    bool lisible = true;
    for (unsigned i = 0; i < static_cast<unsigned>(n); ++i) {
        JSValueRef exception = nullptr;
        JSValueRef element = JSObjectGetPropertyAtIndex(ctx, tableau, i, &exception);
        if (exception != nullptr) {
            lisible = false;
            element = nullptr;
        }
        voir(element);
    }
    return lisible;
}

JSValueRef nombre(JSContextRef ctx, double valeur) { return JSValueMakeNumber(ctx, valeur); }

JSValueRef chaine(JSContextRef ctx, std::string_view texte) {
    JSStringRef c = JSStringCreateWithUTF8CString(std::string(texte).c_str());
    JSValueRef valeur = JSValueMakeString(ctx, c);
    JSStringRelease(c);
    return valeur;
}

JSValueRef valeur_js(JSContextRef ctx, const ValeurMemoire& valeur) {
    return std::visit(
        [&](const auto& v) -> JSValueRef {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return JSValueMakeBoolean(ctx, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return chaine(ctx, v);
            } else if constexpr (std::is_same_v<T, Octets>) {
                std::vector<JSValueRef> nombres;
                nombres.reserve(v.valeur.size());
                for (const auto octet : v.valeur) nombres.push_back(nombre(ctx, octet));
                return JSObjectMakeArray(ctx, nombres.size(), nombres.data(), nullptr);
            } else {
                return nombre(ctx, static_cast<double>(v));
            }
        },
        valeur);
}

JSValueRef natif_print(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t n, const JSValueRef arguments[],
                       JSValueRef* exception) {
    if (n == 0) return JSValueMakeUndefined(ctx);
    JSStringRef texte = JSValueToStringCopy(ctx, arguments[0], exception);
    if (texte == nullptr) return JSValueMakeUndefined(ctx);
    journal::info(cible_pont, "[ASL Script] {}", texte_chaine(texte));
    JSStringRelease(texte);
    return JSValueMakeUndefined(ctx);
}

JSValueRef natif_deref(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t n, const JSValueRef arguments[], JSValueRef*) {
    const auto module = lire_texte(ctx, argument(n, arguments, 0));
    const std::int32_t base = vers_i32(lire_nombre(ctx, argument(n, arguments, 1)));
    std::vector<std::int32_t> offsets;
    const bool lisible = parcourir_liste(ctx, argument(n, arguments, 2),
                                         [&](JSValueRef element) { offsets.push_back(vers_i32(lire_nombre(ctx, element))); });
    if (!lisible) offsets.clear();
    const std::string type = lire_texte(ctx, argument(n, arguments, 3)).value_or("int");
    const std::uint64_t extra = vers_u64(lire_nombre(ctx, argument(n, arguments, 4)));
    const auto valeur = deref_pont(module, base, offsets, type, extra);
    return valeur ? valeur_js(ctx, *valeur) : JSValueMakeNull(ctx);
}

JSValueRef natif_sigscan(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t n, const JSValueRef arguments[], JSValueRef*) {
    const std::uint64_t adresse = vers_u64(lire_nombre(ctx, argument(n, arguments, 1)));
    const std::uint64_t taille = vers_u64(lire_nombre(ctx, argument(n, arguments, 2)));
    std::vector<CibleSignature> cibles;
    parcourir_liste(ctx, argument(n, arguments, 3), [&](JSValueRef element) {
        if (element == nullptr || !JSValueIsObject(ctx, element)) return;
        JSObjectRef objet = JSValueToObject(ctx, element, nullptr);
        bool echoue = false;
        CibleSignature cible;
        const JSValueRef pattern = propriete(ctx, objet, "Pattern", echoue);
        parcourir_liste(ctx, echoue ? nullptr : pattern,
                        [&](JSValueRef b) { cible.pattern.push_back(vers_octet(lire_nombre(ctx, b))); });
        const JSValueRef mask = propriete(ctx, objet, "Mask", echoue);
        parcourir_liste(ctx, echoue ? nullptr : mask, [&](JSValueRef m) {
            cible.mask.push_back(m != nullptr && JSValueIsBoolean(ctx, m) && JSValueToBoolean(ctx, m));
        });
        const JSValueRef offset = propriete(ctx, objet, "Offset", echoue);
        cible.offset = echoue ? 0 : vers_i32(lire_nombre(ctx, offset));
        cibles.push_back(std::move(cible));
    });
    const auto trouve = sigscan_pont(adresse, taille, cibles);
    return nombre(ctx, static_cast<double>(trouve.value_or(0)));
}

thread_local std::filesystem::path dossier_script_du_fil;

// The folder of the attached game's program (its own file, or the Windows program Wine runs).
std::optional<std::filesystem::path> dossier_jeu() {
    const auto process = processus_courant();
    if (!process) return std::nullopt;
    const ModuleProcessus* principal = process->find_module(process->name());
    if (principal == nullptr && !process->modules().empty()) principal = &process->modules().front();
    if (principal == nullptr || principal->path.empty()) return std::nullopt;
    return std::filesystem::path(principal->path).parent_path();
}

bool sous(const std::filesystem::path& chemin, const std::filesystem::path& dossier) {
    if (dossier.empty()) return false;
    std::error_code erreur;
    const auto racine = std::filesystem::canonical(dossier, erreur);
    if (erreur) return false;
    const auto [fin_racine, fin_chemin] = std::ranges::mismatch(racine, chemin);
    return fin_racine == racine.end();
}

JSValueRef natif_file_exists(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t n, const JSValueRef arguments[], JSValueRef*) {
    const auto chemin = lire_texte(ctx, argument(n, arguments, 0));
    struct stat infos {};
    return JSValueMakeBoolean(ctx, chemin && fichier_lisible_par_script(*chemin) && ::stat(chemin->c_str(), &infos) == 0);
}

Resultat<std::string> lire_fichier_script(const std::string& chemin) {
    auto contenu = plateforme::lire_fichier_borne(chemin, taille_max_fichier_script);
    if (contenu && !utf8_valide(*contenu)) return echec("contenu qui n'est pas de l'UTF-8 valide");
    return contenu;
}

JSValueRef natif_file_read(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t n, const JSValueRef arguments[], JSValueRef*) {
    const auto chemin = lire_texte(ctx, argument(n, arguments, 0));
    if (!chemin) return JSValueMakeUndefined(ctx);
    if (!fichier_lisible_par_script(*chemin)) {
        journal::attention(cible_pont, "[ASL] __natif_file_read '{}' : hors du dossier du script et de celui du jeu", *chemin);
        return JSValueMakeUndefined(ctx);
    }
    const auto contenu = lire_fichier_script(*chemin);
    if (!contenu) {
        journal::attention(cible_pont, "[ASL] __natif_file_read '{}' : {}", *chemin, contenu.error());
        return JSValueMakeUndefined(ctx);
    }
    return chaine(ctx, *contenu);
}

JSValueRef natif_app_dir(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t, const JSValueRef[], JSValueRef*) {
    std::vector<char> tampon(4096);
    while (::getcwd(tampon.data(), tampon.size()) == nullptr) {
        if (errno != ERANGE || tampon.size() > (1u << 20)) return chaine(ctx, ".");
        tampon.resize(tampon.size() * 2);
    }
    return chaine(ctx, utf8_avec_remplacement(tampon.data()));
}

JSValueRef natif_local_appdata(JSContextRef ctx, JSObjectRef, JSObjectRef, std::size_t, const JSValueRef[], JSValueRef*) {
    for (const char* variable : {"LOCALAPPDATA", "APPDATA", "HOME"}) {
        if (const auto valeur = plateforme::variable_environnement(variable)) return chaine(ctx, *valeur);
    }
    return chaine(ctx, ".");
}

void enregistrer(ContexteJs& contexte, const char* nom, JSObjectCallAsFunctionCallback corps, int longueur) {
    JSStringRef n = JSStringCreateWithUTF8CString(nom);
    JSObjectRef fonction = JSObjectMakeFunctionWithCallback(contexte.ctx(), n, corps);
    JSStringRelease(n);
    if (fonction == nullptr) return;
    contexte.definir_global(nom, fonction);
    if (longueur != 0) {
        (void)contexte.evaluer(fmt::format("Object.defineProperty(globalThis.{}, 'length', {{ value: {} }});", nom, longueur),
                               std::chrono::milliseconds(1000));
    }
}

}  // namespace

std::int32_t vers_i32(double valeur) {
    if (std::isnan(valeur)) return 0;
    const double t = std::trunc(valeur);
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

std::uint64_t vers_u64(double valeur) {
    if (std::isnan(valeur) || valeur <= 0) return 0;
    const double t = std::trunc(valeur);
    if (t >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(t);
}

std::uint8_t vers_octet(double valeur) {
    if (std::isnan(valeur) || valeur <= 0) return 0;
    const double t = std::trunc(valeur);
    return t >= 255 ? 255 : static_cast<std::uint8_t>(t);
}

void definir_dossier_script(std::filesystem::path dossier) { dossier_script_du_fil = std::move(dossier); }

bool fichier_lisible_par_script(const std::filesystem::path& chemin) {
    // Resolved first, so neither ".." nor a link leads out of the folders.
    std::error_code erreur;
    const auto reel = std::filesystem::weakly_canonical(chemin, erreur);
    if (erreur || !reel.is_absolute()) return false;
    if (sous(reel, dossier_script_du_fil)) return true;
    const auto jeu = dossier_jeu();
    return jeu && sous(reel, *jeu);
}

void enregistrer_print(ContexteJs& contexte) { enregistrer(contexte, "print", &natif_print, 0); }

void enregistrer_natifs(ContexteJs& contexte) {
    enregistrer(contexte, "__natif_deref", &natif_deref, 5);
    enregistrer(contexte, "__natif_file_exists", &natif_file_exists, 1);
    enregistrer(contexte, "__natif_file_read", &natif_file_read, 1);
    enregistrer(contexte, "__natif_sigscan", &natif_sigscan, 4);
    enregistrer(contexte, "__app_dir", &natif_app_dir, 0);
    enregistrer(contexte, "__local_appdata", &natif_local_appdata, 0);
}

}  // namespace speedrun
