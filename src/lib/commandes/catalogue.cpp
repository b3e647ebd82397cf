#include "lib/commandes/catalogue.hpp"

#include <algorithm>

namespace {

// Parameters in one line: "@obs", "@chat", "@http", "@serveur", "@app" for the states and the handle;
// "cle" for a required text, "cle:type" for another type, "cle?" / "cle?:type" when optional.
struct Definition {
    std::string_view nom;
    ModeCommande mode;
    std::string_view parametres;
};

constexpr ModeCommande T = ModeCommande::tache;
constexpr ModeCommande P = ModeCommande::fil_principal;

constexpr Definition definitions[] = {
    // Application shell
    {"app_quitter", T, "@app"},
    {"app_redemarrer", T, "@app"},
    {"reinitialiser_toutes_donnees", T, "@app"},
    {"diffusion_rafraichir", T, "@app @obs @serveur"},
    {"ouvrir_url", T, "url"},
    {"diagnostic_infos_systeme", T, ""},
    {"diagnostic_test_http", T, "url"},
    {"diagnostic_test_http_body", T, "url"},
    {"diagnostic_kind_source", T, "@obs nomSource"},
    {"diagnostic_netstat_port", T, "port:u16"},
    {"diagnostic_url_diffusion", T, "@serveur"},
    {"diagnostic_port_serveur", T, "@serveur"},
    // OBS connection
    {"obs_connecter", T, "@obs @app url motDePasse"},
    {"obs_deconnecter", T, "@obs"},
    {"obs_lister_scenes", T, "@obs"},
    {"obs_changer_scene", T, "@obs nomScene"},
    {"obs_lire_config_websocket", T, ""},
    // OBS production controls
    {"obs_lister_profils", T, "@obs"},
    {"obs_changer_profil", T, "@obs nomProfil"},
    {"obs_creer_profil", T, "@obs nomProfil"},
    {"obs_supprimer_profil", T, "@obs nomProfil"},
    {"obs_lire_parametre_profil", T, "@obs categorie nom"},
    {"obs_ecrire_parametre_profil", T, "@obs categorie nom valeur"},
    {"obs_lire_dossier_record", T, "@obs"},
    {"obs_definir_dossier_record", T, "@obs dossier"},
    {"obs_statut_record", T, "@obs"},
    {"obs_start_record", T, "@obs"},
    {"obs_stop_record", T, "@obs"},
    {"obs_pause_record", T, "@obs"},
    {"obs_reprendre_record", T, "@obs"},
    {"obs_lire_config_stream", T, "@obs"},
    {"obs_ecrire_config_stream", T, "@obs typeService parametres:json"},
    {"obs_statut_stream", T, "@obs"},
    {"obs_start_stream", T, "@obs"},
    {"obs_stop_stream", T, "@obs"},
    {"obs_stats_stream", T, "@obs"},
    {"obs_capturer_source", T, "@obs nomSource"},
    {"obs_lister_sources_scene", T, "@obs nomScene"},
    // Overlay server and broadcast page
    {"pousser_snapshot_diffusion", T, "@serveur snapshot:json"},
    {"pousser_overlays_diffusion", T, "@serveur overlays:json"},
    {"pousser_chat_diffusion", T, "@serveur chat:json"},
    {"pousser_input_viewer_diffusion", T, "@serveur etat:json"},
    {"pousser_animation_vellimo", T, "@serveur animation:json"},
    {"url_medias", T, "@serveur"},
    {"port_diffusion", T, "@serveur"},
    {"url_diffusion", T, "@serveur"},
    {"ouvrir_fenetre_diffusion", T, "@app @serveur"},
    {"fermer_fenetre_diffusion", T, "@app"},
    {"fenetre_diffusion_ouverte", T, "@app"},
    // Scene builder and media library
    {"importer_media", T, "@serveur cheminSource"},
    {"rechercher_images_openverse", T, "@http requete page?:u32"},
    {"proxy_thumbnail_openverse", T, "@http url"},
    {"telecharger_image_openverse", T, "@http @serveur url nomFichier"},
    // OBS scene composition
    {"obs_auto_configurer", T, "@obs @app @serveur"},
    {"creer_source_camera_obs", T,
     "@obs nomSource deviceId x:nombre y:nombre largeur:nombre hauteur:nombre"},
    {"mettre_a_jour_source_camera_obs", T, "@obs nomSource x:nombre y:nombre largeur:nombre hauteur:nombre"},
    {"supprimer_source_camera_obs", T, "@obs nomSource"},
    {"changer_device_camera_obs", T, "@obs nomSource deviceId"},
    {"lister_sources_camera_obs", T, "@obs"},
    {"lister_devices_camera_obs", T, "@obs"},
    {"nettoyer_sources_camera_orphelines", T, "@obs widgetIdsValides:textes"},
    {"lister_applications_windows", T, ""},
    {"lancer_application", T, "cheminOuExe"},
    {"creer_capture_pour_widget", T,
     "@obs nomSource typeCapture x:nombre y:nombre largeur:nombre hauteur:nombre"},
    {"mettre_a_jour_capture_widget", T, "@obs nomSource x:nombre y:nombre largeur:nombre hauteur:nombre"},
    {"supprimer_capture_widget", T, "@obs nomSource"},
    {"lecteur_musique_configurer_audio", T, "@obs volume:nombre sourceId?"},
    {"lecteur_musique_restaurer_audio", T, "@obs"},
    {"lecteur_musique_lister_sources_audio", T, "@obs"},
    {"lecteur_musique_importer", T, "@serveur cheminSource"},
    {"lecteur_musique_telecharger_youtube", T, "@app @serveur requete"},
    {"configurer_audio_ecran_attente", T, "@obs volume:nombre sourceId?"},
    {"restaurer_audio_ecran_attente", T, "@obs"},
    {"lister_sources_audio", T, "@obs"},
    // Twitch sign-in and token vault
    {"twitch_demarrer_device_flow", T, "@http"},
    {"twitch_poller_token", T, "@http deviceCode"},
    {"twitch_refresh_token", T, "@http refreshToken"},
    {"twitch_valider_token", T, "@http accessToken"},
    {"twitch_revoquer_token", T, "@http accessToken"},
    {"twitch_scopes_manquants", T, "scopesToken:textes"},
    // Where the Client-Id comes from, for the Twitch card
    {"twitch_origine_client_id", T, ""},
    {"twitch_obtenir_cle_coffre", T, "@app"},
    {"twitch_reinitialiser_stronghold", T, "@app"},
    // Twitch channel and community
    {"twitch_get_channel_info", T, "@http accessToken broadcasterId"},
    {"twitch_modify_channel_info", T, "@http accessToken broadcasterId titre gameId langue tags:textes"},
    {"twitch_get_stream_info", T, "@http accessToken broadcasterId"},
    {"twitch_search_categories", T, "@http accessToken query"},
    {"twitch_get_user_info", T, "@http accessToken login"},
    {"twitch_get_avatars", T, "@http accessToken userIds:textes"},
    {"twitch_get_followers", T, "@http accessToken broadcasterId first?:i64 after?"},
    {"twitch_get_subscriptions", T, "@http accessToken broadcasterId first?:i64 after?"},
    {"twitch_get_bits_leaderboard", T, "@http accessToken period? count?:i64 after?"},
    {"twitch_get_clips", T, "@http accessToken broadcasterId first?:i64"},
    {"twitch_bannir_utilisateur", T, "@http accessToken broadcasterId moderatorId userId reason duration?:i64"},
    {"twitch_debannir_utilisateur", T, "@http accessToken broadcasterId moderatorId userId"},
    {"twitch_get_bannis", T, "@http accessToken broadcasterId"},
    {"twitch_ajouter_vip", T, "@http accessToken broadcasterId userId"},
    {"twitch_retirer_vip", T, "@http accessToken broadcasterId userId"},
    {"twitch_get_vips", T, "@http accessToken broadcasterId"},
    {"twitch_ajouter_moderateur", T, "@http accessToken broadcasterId userId"},
    {"twitch_retirer_moderateur", T, "@http accessToken broadcasterId userId"},
    {"twitch_get_moderateurs", T, "@http accessToken broadcasterId"},
    // Live chat
    {"chat_connecter", T, "@chat @app @http plateforme?"},
    {"chat_deconnecter", T, "@chat plateforme?"},
    {"chat_est_connecte", T, "@chat plateforme?"},
    {"chat_envoyer_message", T, "@chat message plateforme?"},
    // Input capture and shortcuts (main thread)
    {"input_viewer_demarrer", P, "@app"},
    {"input_viewer_arreter", P, ""},
    {"raccourcis_definir", P, "raccourcis:raccourcis"},
    {"raccourcis_demarrer", P, "@app"},
    {"raccourcis_arreter", P, ""},
    // What the keyboard layout prints on its keys, for the shortcut labels
    {"clavier_libelles_touches", T, ""},
    // Speedrun timer and auto-splitter runtime (main thread)
    {"speedrun_charger_asl", P, "@app path"},
    {"speedrun_charger_lss", P, "path"},
    {"speedrun_demarrer", P, "@app totalSplits:i32 start:booleen split:booleen reset:booleen"},
    {"speedrun_arreter", P, "@app"},
    {"speedrun_maj_settings", P, "@app start:booleen split:booleen reset:booleen"},
    {"speedrun_action_manuelle", P, "@app action"},
    {"speedrun_est_actif", P, ""},
    // Social network client
    {"qiv_inscrire", T, "@http apiBase username password"},
    {"qiv_connecter", T, "@http apiBase username password"},
    {"qiv_deconnecter", T, "apiBase token"},
    {"qiv_verifier_token", T, "apiBase token"},
    {"qiv_profil", T, "apiBase token userId?"},
    {"qiv_maj_profil", T, "apiBase token bio? couleurAccent? visible?:booleen"},
    {"qiv_upload_avatar", T, "apiBase token base64Data"},
    {"qiv_rechercher", T, "apiBase token q"},
    {"qiv_lister_amis", T, "apiBase token"},
    {"qiv_supprimer_ami", T, "apiBase token friendshipId:i64"},
    {"qiv_lister_demandes", T, "apiBase token"},
    {"qiv_envoyer_demande", T, "apiBase token toUserId"},
    {"qiv_accepter_demande", T, "apiBase token requestId:i64"},
    {"qiv_refuser_demande", T, "apiBase token requestId:i64"},
    {"qiv_annuler_demande", T, "apiBase token requestId:i64"},
    {"qiv_lister_en_ligne", T, "apiBase token"},
    {"qiv_presence", T, "apiBase token connectionType?"},
    {"qiv_creer_salon", T, "apiBase token peerId offer:json"},
    {"qiv_salons_en_attente", T, "apiBase token"},
    {"qiv_rejoindre_salon", T, "apiBase token salonId answer:json"},
    {"qiv_fermer_salon", T, "apiBase token salonId"},
    {"qiv_envoyer_ice", T, "apiBase token salonId candidate:json"},
    {"qiv_recuperer_ice", T, "apiBase token salonId"},
};

static_assert(std::size(definitions) == nombre_commandes);

consteval TypeArgument lire_type(std::string_view texte) {
    struct Nom { std::string_view texte; TypeArgument type; };
    constexpr Nom noms[] = {{"texte", TypeArgument::texte}, {"nombre", TypeArgument::nombre},
                            {"booleen", TypeArgument::booleen}, {"u16", TypeArgument::u16},
                            {"i32", TypeArgument::i32}, {"u32", TypeArgument::u32},
                            {"i64", TypeArgument::i64}, {"json", TypeArgument::json},
                            {"textes", TypeArgument::textes}, {"raccourcis", TypeArgument::raccourcis}};
    for (const auto& n : noms) {
        if (n.texte == texte) return n.type;
    }
    throw "type d'argument inconnu";
}

consteval ParametreCommande lire_parametre(std::string_view jeton) {
    if (jeton.starts_with('@')) {
        const std::string_view role = jeton.substr(1);
        ParametreCommande etat;
        if (role == "obs") etat.genre = GenreParametre::obs;
        else if (role == "chat") etat.genre = GenreParametre::chat;
        else if (role == "http") etat.genre = GenreParametre::http;
        else if (role == "serveur") etat.genre = GenreParametre::serveur;
        else if (role == "app") etat.genre = GenreParametre::app;
        else throw "rôle inconnu";
        return etat;
    }
    ParametreCommande parametre;
    const std::size_t deux_points = jeton.find(':');
    std::string_view cle = jeton.substr(0, deux_points);
    if (deux_points != std::string_view::npos) parametre.type = lire_type(jeton.substr(deux_points + 1));
    if (cle.ends_with('?')) {
        parametre.optionnel = true;
        cle.remove_suffix(1);
    }
    if (cle.empty()) throw "clé vide";
    parametre.cle = cle;
    return parametre;
}

consteval std::array<CommandeCatalogue, nombre_commandes> construire() {
    std::array<CommandeCatalogue, nombre_commandes> table{};
    for (std::size_t i = 0; i < nombre_commandes; ++i) {
        table[i].nom = definitions[i].nom;
        table[i].mode = definitions[i].mode;
        std::string_view reste = definitions[i].parametres;
        while (!reste.empty()) {
            const std::size_t espace = reste.find(' ');
            const std::string_view jeton = reste.substr(0, espace);
            reste = espace == std::string_view::npos ? std::string_view{} : reste.substr(espace + 1);
            if (jeton.empty()) continue;
            if (table[i].nombre_parametres == table[i].parametres.size()) throw "trop de paramètres";
            table[i].parametres[table[i].nombre_parametres++] = lire_parametre(jeton);
        }
    }
    std::ranges::sort(table, {}, &CommandeCatalogue::nom);
    for (std::size_t i = 1; i < nombre_commandes; ++i) {
        if (table[i - 1].nom == table[i].nom) throw "commande en double";
    }
    return table;
}

constexpr auto catalogue = construire();

}  // namespace

std::span<const CommandeCatalogue> catalogue_commandes() noexcept { return catalogue; }

std::optional<std::size_t> indice_commande(std::string_view nom) noexcept {
    const auto it = std::ranges::lower_bound(catalogue, nom, {}, &CommandeCatalogue::nom);
    if (it == catalogue.end() || it->nom != nom) return std::nullopt;
    return static_cast<std::size_t>(it - catalogue.begin());
}

std::string_view cle_role(GenreParametre genre, ModeCommande mode) noexcept {
    switch (genre) {
        case GenreParametre::obs:
        case GenreParametre::chat: return "state";
        case GenreParametre::http: return "http";
        case GenreParametre::serveur: return "serveur";
        case GenreParametre::app: return mode == ModeCommande::tache ? "app" : "appHandle";
        case GenreParametre::argument: return "";
    }
    return "";
}
