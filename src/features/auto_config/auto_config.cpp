#include "features/auto_config/auto_config.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "features/auto_config/contrat.hpp"
#include "features/auto_config/parametres_overlay.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "obs/client/obs_client.hpp"
#include "obs/scene_programme.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace auto_config {

namespace {

using scene_programme::NOM_SCENE_PROGRAMME;
using scene_programme::NOM_SOURCE_OVERLAY;
using scene_programme::requete;

constexpr std::string_view KIND_BROWSER = "browser_source";

// A size as the auto-configuration accepts it: a non-negative JSON integer that fits 32 bits.
std::optional<std::uint32_t> taille(const Json& objet, const char* cle) {
    if (!objet.is_object()) return std::nullopt;
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto n = it->get<std::uint64_t>();
        if (n > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        return std::uint32_t(n);
    }
    const auto n = it->get<std::int64_t>();
    if (n < 0 || n > std::int64_t(std::numeric_limits<std::uint32_t>::max())) return std::nullopt;
    return std::uint32_t(n);
}

// ["a", "b"]
std::string liste_noms(const std::vector<std::string>& noms) {
    std::string texte = "[";
    for (std::size_t i = 0; i < noms.size(); ++i) {
        if (i) texte += ", ";
        texte += '"';
        for (const char c : noms[i]) {
            if (c == '"' || c == '\\') texte += '\\';
            texte += c;
        }
        texte += '"';
    }
    return texte + "]";
}

std::string forme_kind(const std::optional<std::string>& kind) {
    return kind ? fmt::format("Some(\"{}\")", *kind) : std::string("None");
}

// On the OBS client's clock, as every wait on OBS.
asio::awaitable<void> pause(ObsClient& client, std::chrono::milliseconds duree) {
    auto minuterie = client.horloge().minuterie(co_await asio::this_coro::executor);
    co_await attendre_jusqua(*minuterie, client.horloge().maintenant() + duree);
}

// OBS frees a removed input's name only once the input is destroyed, which a window capture was seen to
// take well over the pause: the next creation of the name would be refused, leaving no overlay at all.
asio::awaitable<void> attendre_liberation(ObsClient& client) {
    co_await pause(client, std::chrono::milliseconds(500));
    for (int essai = 0; essai < 50; ++essai) {
        auto envoi = requete(client, "GetInputSettings", Json{{"inputName", NOM_SOURCE_OVERLAY}});
        if (!co_await std::move(envoi)) co_return;
        co_await pause(client, std::chrono::milliseconds(100));
    }
}

// Which of the overlay's two input kinds this OBS offers; nothing when it did not say (an older server, a
// failed list): the creations then find out, as they always did.
struct TypesOfferts {
    std::optional<bool> navigateur;
    std::optional<bool> capture;
};

asio::awaitable<TypesOfferts> types_offerts(ObsClient& client) {
    auto envoi = requete(client, "GetInputKindList", Json{{"unversioned", true}});
    auto kinds = co_await std::move(envoi);
    if (!kinds) co_return TypesOfferts{};
    const Json& d = kinds->responseData.valeur();
    if (!d.is_object() || !d.contains("inputKinds") || !d["inputKinds"].is_array()) co_return TypesOfferts{};
    TypesOfferts types{false, false};
    for (const auto& k : d["inputKinds"]) {
        if (k == KIND_BROWSER) types.navigateur = true;
        if (k == scene_programme::KIND_CAPTURE_FENETRE) types.capture = true;
    }
    co_return types;
}

constexpr std::string_view texte_sans_navigateur =
    "Pas de source navigateur (browser_source) dans cet OBS : capture de la fenêtre de diffusion à la place";
constexpr std::string_view texte_aucune_source =
    "Overlay non placé : cet OBS n'offre ni source navigateur (browser_source) ni capture de fenêtre (xcomposite_input)";

std::string texte_fenetre_introuvable(const std::string& source) {
    return fmt::format("Fenêtre diffusion introuvable : la capture '{}' reste vide tant qu'elle n'est pas affichée", source);
}

Json objet_source(Json champs) {
    Json donnees = Json::object();
    donnees["inputName"] = NOM_SOURCE_OVERLAY;
    for (auto& [cle, valeur] : champs.items()) donnees[cle] = std::move(valeur);
    return donnees;
}

const std::string scene(NOM_SCENE_PROGRAMME);
const std::string source(NOM_SOURCE_OVERLAY);

// What one run knows of OBS and has done so far; nothing outlives the call.
struct Execution {
    ObsClient& client;
    AppHandle& app;
    std::shared_ptr<ServeurDiffusion> serveur;
    std::string url;
    std::uint32_t largeur = 1920;
    std::uint32_t hauteur = 1080;
    std::vector<std::string> actions;
};

// The names of OBS's scenes and its program scene; `invalide` prefixes a reply that does not decode.
struct ScenesObs {
    std::vector<std::string> noms;
    std::string active;
};

asio::awaitable<Resultat<ScenesObs>> lire_scenes(ObsClient& client, std::string_view invalide) {
    auto envoi = requete(client, "GetSceneList", Json::object());
    auto liste = co_await std::move(envoi);
    if (!liste) co_return echec(std::move(liste.error()));
    auto scenes = obs::decoder_reponse_scenes(liste->responseData.valeur());
    if (!scenes) co_return echec(fmt::format("{} : {}", invalide, scenes.error()));
    ScenesObs lues;
    for (auto& s : scenes->scenes) lues.noms.push_back(std::move(s.sceneName));
    lues.active = std::move(scenes->currentProgramSceneName);
    co_return lues;
}

// 1. The canvas: OBS's base size, 1920×1080 for what it does not give.
asio::awaitable<void> lire_canvas(Execution& e) {
    e.url = e.serveur->url_diffusion();
    auto envoi = requete(e.client, "GetVideoSettings", Json::object());
    auto video = co_await std::move(envoi);
    if (video) {
        const Json& d = video->responseData.valeur();
        e.largeur = taille(d, "baseWidth").value_or(1920);
        e.hauteur = taille(d, "baseHeight").value_or(1080);
    }
    journal::info(cible, "[OBS] Auto-config : URL diffusion='{}', canvas={}x{}", e.url, e.largeur, e.hauteur);
}

// 3. A scene named like the overlay input blocks it: the run stops before changing anything.
Resultat<void> verifier_nom_libre(const std::vector<std::string>& scenes) {
    if (std::find(scenes.begin(), scenes.end(), source) == scenes.end()) return {};
    return echec(fmt::format("Le nom « {} » est déjà utilisé par une scène OBS. Renommez ou supprimez cette "
                             "scène dans OBS, puis relancez l'auto-config.",
                             source));
}

// 4. The program's scene, created when missing; a refusal is said and the run goes on.
asio::awaitable<void> assurer_scene(Execution& e, const std::vector<std::string>& scenes) {
    if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) {
        journal::info(cible, "[OBS] Auto-config : scène '{}' existe déjà", scene);
        e.actions.push_back(fmt::format("Scène '{}' existe déjà", scene));
        co_return;
    }
    journal::info(cible, "[OBS] Auto-config : création scène '{}'", scene);
    auto envoi = requete(e.client, "CreateScene", Json{{"sceneName", scene}});
    auto creation = co_await std::move(envoi);
    if (creation) {
        e.actions.push_back(fmt::format("Scène '{}' créée", scene));
    } else {
        journal::attention(cible, "[OBS] Auto-config : échec création scène '{}' : {}", scene, creation.error());
        e.actions.push_back(fmt::format("Échec création scène '{}' : {}", scene, creation.error()));
    }
}

// 5. The overlay input's kind, or nothing when OBS lists no input of that name.
asio::awaitable<std::optional<std::string>> chercher_overlay(ObsClient& client) {
    std::optional<std::string> kind;
    auto envoi = requete(client, "GetInputList", Json::object());
    auto entrees = co_await std::move(envoi);
    const Json vide;
    const Json& d = entrees ? entrees->responseData.valeur() : vide;
    if (d.is_object() && d.contains("inputs") && d["inputs"].is_array()) {
        for (const auto& e : d["inputs"]) {
            if (!e.is_object()) continue;
            const auto nom = e.find("inputName");
            const auto k = e.find("inputKind");
            if (nom != e.end() && nom->is_string() && *nom == source && k != e.end() && k->is_string()) {
                kind = k->get<std::string>();
                break;
            }
        }
    }
    journal::info(cible, "[OBS] Auto-config : source '{}' kind={}", source, forme_kind(kind));
    co_return kind;
}

// 6. An input of another kind is removed, to be created again as a browser source.
asio::awaitable<void> supprimer_autre_kind(Execution& e, const std::string& kind) {
    journal::attention(cible, "[OBS] Auto-config : source '{}' est de type {}, suppression pour recréer en browser_source",
                       source, kind);
    auto envoi = requete(e.client, "RemoveInput", objet_source(Json::object()));
    auto suppression = co_await std::move(envoi);
    if (suppression) {
        e.actions.push_back(fmt::format("Ancienne source {} supprimée (recréation en browser_source)", kind));
        co_await attendre_liberation(e.client);
    } else {
        e.actions.push_back(fmt::format("Échec suppression ancienne source {} : {}", kind, suppression.error()));
    }
}

// 8. A browser source of another size than the canvas is removed, to be created again at the canvas
// size; true when it was. A refused removal leaves it to be updated in place.
asio::awaitable<bool> recreer_si_autre_taille(Execution& e) {
    auto envoi = requete(e.client, "GetInputSettings", objet_source(Json::object()));
    auto reglages = co_await std::move(envoi);
    if (!reglages) co_return false;
    const Json& d = reglages->responseData.valeur();
    const Json vide;
    const Json& s = d.is_object() && d.contains("inputSettings") ? d["inputSettings"] : vide;
    const auto l = taille(s, "width");
    const auto h = taille(s, "height");
    if (!l || !h) co_return false;
    journal::info(cible, "[OBS] Auto-config : source '{}' dimensions actuelles={}x{}, canvas={}x{}", source, *l, *h,
                  e.largeur, e.hauteur);
    if (*l == e.largeur && *h == e.hauteur) co_return false;
    journal::attention(cible, "[OBS] Auto-config : mismatch dimensions (source={}x{}, canvas={}x{}) → recréation de la source",
                       *l, *h, e.largeur, e.hauteur);
    e.actions.push_back(
        fmt::format("Résolution changée ({}x{} → {}x{}) : recréation de la source '{}'", *l, *h, e.largeur, e.hauteur, source));
    auto envoi_suppression = requete(e.client, "RemoveInput", objet_source(Json::object()));
    auto suppression = co_await std::move(envoi_suppression);
    if (!suppression) {
        journal::attention(cible, "[OBS] Auto-config : échec suppression pour recréation : {}", suppression.error());
        co_return false;
    }
    co_await attendre_liberation(e.client);
    co_return true;
}

// 9. A window capture kept on an OBS without browser source: aimed again at the broadcast window.
asio::awaitable<Overlay> mettre_a_jour_capture(Execution& e) {
    journal::info(cible, "[OBS] Auto-config : mise à jour capture de fenêtre '{}' (OBS sans browser_source)", source);
    auto recherche = cible_fenetre_diffusion(e.app, e.serveur, e.largeur, e.hauteur);
    const CibleFenetre fenetre = co_await std::move(recherche);
    auto envoi = requete(e.client, "SetInputSettings", objet_source({{"inputSettings", fenetre.parametres}, {"overlay", true}}));
    auto maj = co_await std::move(envoi);
    if (maj) {
        e.actions.push_back(fmt::format("Source window_capture '{}' mise à jour (fallback)", source));
        if (!fenetre.trouvee) e.actions.push_back(texte_fenetre_introuvable(source));
    } else {
        journal::attention(cible, "[OBS] Auto-config : échec mise à jour source '{}' : {}", source, maj.error());
        e.actions.push_back(fmt::format("Échec mise à jour source '{}' : {}", source, maj.error()));
    }
    co_return Overlay::capture;
}

// 9. The browser source in place: its settings made current.
asio::awaitable<Overlay> mettre_a_jour_navigateur(Execution& e, const Json& parametres) {
    journal::info(cible, "[OBS] Auto-config : mise à jour settings source '{}'", source);
    auto envoi = requete(e.client, "SetInputSettings", objet_source({{"inputSettings", parametres}, {"overlay", true}}));
    auto maj = co_await std::move(envoi);
    if (maj) {
        e.actions.push_back(fmt::format("Source browser_source '{}' mise à jour ({}x{})", source, e.largeur, e.hauteur));
    } else {
        journal::attention(cible, "[OBS] Auto-config : échec mise à jour source '{}' : {}", source, maj.error());
        e.actions.push_back(fmt::format("Échec mise à jour source '{}' : {}", source, maj.error()));
    }
    co_return Overlay::navigateur;
}

// 9. A new capture of the broadcast window, opened and found first: a capture of a window that is not
// there would be reported created while showing nothing.
asio::awaitable<Overlay> creer_capture(Execution& e) {
    auto recherche = cible_fenetre_diffusion(e.app, e.serveur, e.largeur, e.hauteur);
    const CibleFenetre fenetre = co_await std::move(recherche);
    auto envoi = requete(e.client, "CreateInput",
                         objet_source({{"sceneName", scene},
                                       {"inputKind", scene_programme::KIND_CAPTURE_FENETRE},
                                       {"inputSettings", fenetre.parametres},
                                       {"sceneItemEnabled", true}}));
    auto capture = co_await std::move(envoi);
    if (!capture) {
        journal::erreur(cible, "[OBS] Auto-config : fallback window_capture échoué : {}", capture.error());
        e.actions.push_back(fmt::format("Échec fallback window_capture : {}", capture.error()));
        co_return Overlay::refuse;
    }
    e.actions.push_back(fmt::format("Source window_capture '{}' créée (fallback)", source));
    if (!fenetre.trouvee) {
        journal::attention(cible, "[OBS] Auto-config : fenêtre diffusion introuvable, la capture '{}' est vide", source);
        e.actions.push_back(texte_fenetre_introuvable(source));
    }
    co_return Overlay::capture;
}

// 9. A new browser source, its settings applied at once; nothing when OBS refuses it (said), and the
// refusal's text for the fallback to report.
asio::awaitable<Resultat<Overlay>> creer_navigateur(Execution& e, const Json& parametres) {
    journal::info(cible, "[OBS] Auto-config : création source browser_source '{}' dans '{}'", source, scene);
    auto envoi = requete(e.client, "CreateInput",
                         objet_source({{"sceneName", scene},
                                       {"inputKind", KIND_BROWSER},
                                       {"inputSettings", parametres},
                                       {"sceneItemEnabled", true}}));
    auto creation = co_await std::move(envoi);
    if (!creation) co_return echec(std::move(creation.error()));
    journal::info(cible, "[OBS] Auto-config : application forcée des settings (URL, dimensions, CSS)");
    auto envoi_settings = requete(e.client, "SetInputSettings", objet_source({{"inputSettings", parametres}, {"overlay", true}}));
    auto maj = co_await std::move(envoi_settings);
    if (maj) {
        e.actions.push_back(fmt::format("Source browser_source '{}' créée dans '{}' ({}x{})", source, scene, e.largeur, e.hauteur));
    } else {
        journal::attention(cible, "[OBS] Auto-config : échec SetInputSettings post-création : {}", maj.error());
        e.actions.push_back(fmt::format("Source créée mais settings non appliqués : {}", maj.error()));
    }
    co_return Overlay::navigateur;
}

// 9. The overlay created: a browser source where OBS offers one, else a capture of the broadcast window
// where it offers window captures, else nothing, said as such.
asio::awaitable<Overlay> creer_overlay(Execution& e, const Json& parametres, const TypesOfferts& types) {
    const bool sans_navigateur = types.navigateur == false;
    const bool sans_capture = types.capture == false;
    if (sans_navigateur && sans_capture) {
        journal::erreur(cible, "[OBS] Auto-config : ni browser_source ni xcomposite_input dans cet OBS, overlay '{}' non placé",
                        source);
        e.actions.emplace_back(texte_aucune_source);
        co_return Overlay::indisponible;
    }
    if (sans_navigateur) {
        journal::info(cible, "[OBS] Auto-config : pas de browser_source dans cet OBS, capture de la fenêtre de diffusion");
        e.actions.emplace_back(texte_sans_navigateur);
        co_return co_await creer_capture(e);
    }
    auto creation = co_await creer_navigateur(e, parametres);
    if (creation) co_return *creation;
    if (sans_capture) {
        // The fallback would be refused too: this OBS has no window capture.
        journal::erreur(cible, "[OBS] Auto-config : échec browser_source '{}' : {} — pas de xcomposite_input", source,
                        creation.error());
        e.actions.push_back(fmt::format(
            "Échec browser_source : {} — pas de capture de fenêtre (xcomposite_input) dans cet OBS, overlay non placé",
            creation.error()));
        co_return Overlay::refuse;
    }
    journal::attention(cible, "[OBS] Auto-config : échec browser_source '{}' : {} — fallback window_capture", source,
                       creation.error());
    e.actions.push_back(fmt::format("Échec browser_source : {} — fallback window_capture", creation.error()));
    co_return co_await creer_capture(e);
}

// 10. The input placed in the program's scene when it exists in another scene only.
asio::awaitable<void> assurer_item(ObsClient& client) {
    auto envoi = requete(client, "GetSceneItemList", Json{{"sceneName", scene}});
    auto items = co_await std::move(envoi);
    if (!items) co_return;
    const Json& d = items->responseData.valeur();
    if (!d.is_object() || !d.contains("sceneItems") || !d["sceneItems"].is_array()) co_return;
    for (const auto& item : d["sceneItems"]) {
        if (item.is_object() && item.contains("sourceName") && item["sourceName"] == source) co_return;
    }
    auto envoi_item = requete(client, "CreateSceneItem", Json{{"sceneName", scene}, {"sourceName", source}});
    (void)co_await std::move(envoi_item);
}

// A capture fills the canvas whatever size the window manager let the window take.
asio::awaitable<void> etendre_capture(Execution& e) {
    auto recherche = scene_programme::chercher_item(e.client, source, "introuvable");
    const auto item = co_await std::move(recherche);
    if (!item) co_return;
    auto placement = scene_programme::placer_item(e.client, *item, {0, 0, double(e.largeur), double(e.hauteur)});
    co_await std::move(placement);
}

// 12. The browser source reloads the page; only logged.
asio::awaitable<void> rafraichir(Execution& e) {
    auto envoi = requete(e.client, "SetInputSettings",
                         objet_source({{"inputSettings", rafraichissement_overlay(e.url)}, {"overlay", true}}));
    auto rafraichi = co_await std::move(envoi);
    if (rafraichi) journal::info(cible, "[OBS] Auto-config : browser source rafraîchi (SetInputSettings)");
    else journal::attention(cible, "[OBS] Auto-config : refresh browser source échoué : {}", rafraichi.error());
}

// 5 to 9: the overlay input in place, by the state it was found in.
asio::awaitable<Overlay> placer_overlay(Execution& e) {
    const std::optional<std::string> kind = co_await chercher_overlay(e.client);
    const TypesOfferts types = co_await types_offerts(e.client);
    // A window capture on an OBS that has no browser source is kept and re-aimed: removing it would only
    // bring it back, the stream without an overlay meanwhile.
    const bool navigateur = kind && *kind == KIND_BROWSER;
    const bool capture_gardee = kind && *kind == scene_programme::KIND_CAPTURE_FENETRE && types.navigateur == false;
    if (kind && !navigateur && !capture_gardee) co_await supprimer_autre_kind(e, *kind);
    const Json parametres = parametres_overlay(e.url, e.largeur, e.hauteur);
    const bool recreer = navigateur && co_await recreer_si_autre_taille(e);
    if (capture_gardee) co_return co_await mettre_a_jour_capture(e);
    if (navigateur && !recreer) co_return co_await mettre_a_jour_navigateur(e, parametres);
    co_return co_await creer_overlay(e, parametres, types);
}

}  // namespace

asio::awaitable<Resultat<ResultatAutoConfig>> executer_auto_config(ObsClient& client, AppHandle& app,
                                                                   std::shared_ptr<ServeurDiffusion> serveur) {
    Execution e{client, app, std::move(serveur)};
    co_await lire_canvas(e);
    auto scenes = co_await lire_scenes(client, "GetSceneList invalide");
    if (!scenes) co_return echec(std::move(scenes.error()));
    journal::info(cible, "[OBS] Auto-config : {} scène(s) existante(s) : {}", scenes->noms.size(), liste_noms(scenes->noms));
    if (auto libre = verifier_nom_libre(scenes->noms); !libre) co_return echec(std::move(libre.error()));
    co_await assurer_scene(e, scenes->noms);
    const Overlay overlay = co_await placer_overlay(e);
    co_await assurer_item(client);
    if (overlay == Overlay::capture) co_await etendre_capture(e);
    auto finales = co_await lire_scenes(client, "GetSceneList final invalide");
    if (!finales) co_return echec(std::move(finales.error()));
    journal::info(cible, "[OBS] Auto-config terminée : {} action(s)", e.actions.size());
    co_await rafraichir(e);
    co_return ResultatAutoConfig{"configure", std::move(e.actions), std::move(finales->noms), std::move(finales->active),
                                 overlay};
}

namespace {

asio::awaitable<Resultat<ResultatAutoConfig>> obs_auto_configurer(std::shared_ptr<ObsClient> client, AppHandle& app,
                                                    std::shared_ptr<ServeurDiffusion> serveur) {
    auto execution = executer_auto_config(*client, app, std::move(serveur));
    co_return co_await std::move(execution);
}

}  // namespace

void enregistrer_commandes(Registre& registre) { registre.tache<Commandes, "obs_auto_configurer">(&obs_auto_configurer); }

}  // namespace auto_config
