#include "hote/gtk/hote_gtk.hpp"

#include <csignal>
#include <utility>

#include <fmt/format.h>
#include <glib-unix.h>

#include "hote/capacites.hpp"
#include "hote/fermeture_page.hpp"
#include "hote/gtk/app_handle_gtk.hpp"
#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"
#include "hote/taille_vers_page.hpp"
#include "lib/journal.hpp"
#include "lib/json.hpp"
#include "plateforme/arguments.hpp"
#include "plateforme/relance.hpp"
#include "plateforme/rendu.hpp"

namespace hote_gtk {
namespace {

gboolean executer_travail(gpointer donnees) {
    (*static_cast<std::move_only_function<void()>*>(donnees))();
    return G_SOURCE_REMOVE;
}

void detruire_travail(gpointer donnees) { delete static_cast<std::move_only_function<void()>*>(donnees); }

}  // namespace

void sur_fil_principal(std::move_only_function<void()> travail) {
    g_idle_add_full(G_PRIORITY_DEFAULT, &executer_travail, new std::move_only_function<void()>(std::move(travail)),
                     &detruire_travail);
}

bool sur_le_fil_principal() { return g_main_context_is_owner(g_main_context_default()); }

HoteGtk::HoteGtk(PreparationHote& preparation, bool automatisation)
    : preparation_(preparation),
      automatisation_(automatisation),
      brin_magasins_(asio::make_strand(preparation.runtime->pool_bloquant().get_executor())),
      brin_coffres_(asio::make_strand(preparation.runtime->pool_bloquant().get_executor())) {
    if (auto donnees = dossier_application(DossierApp::donnees)) magasins_ = std::make_shared<Magasins>(*donnees);
    app_ = std::make_shared<AppHandleGtk>(*this, magasins_);
    // The commands that act on the host receive it as a shared state.
    preparation_.etats->enregistrer(std::static_pointer_cast<AppHandle>(app_));
}

HoteGtk::~HoteGtk() {
    app_->detacher_hote();
    if (contexte_web_) g_object_unref(contexte_web_);
}

void HoteGtk::configurer_contexte_web() {
    // The web view keeps its data beside the log, where the version-change reset of start-up finds it.
    std::string base, cache;
    if (auto locales = dossier_application(DossierApp::donnees_locales)) {
        base = (*locales / "EBWebView").string();
        cache = (*locales / "EBWebView" / "cache").string();
    }
    WebKitWebsiteDataManager* donnees = webkit_website_data_manager_new(
        "base-data-directory", base.empty() ? nullptr : base.c_str(), "base-cache-directory",
        cache.empty() ? nullptr : cache.c_str(), nullptr);
    contexte_web_ = webkit_web_context_new_with_website_data_manager(donnees);
    g_object_unref(donnees);
    webkit_web_context_set_cache_model(contexte_web_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    enregistrer_schema_qiv(*this, contexte_web_);
    if (automatisation_) {
        webkit_web_context_set_automation_allowed(contexte_web_, TRUE);
        g_signal_connect(contexte_web_, "automation-started", G_CALLBACK(&HoteGtk::sur_automatisation), this);
    }
}

Fenetre& HoteGtk::creer_fenetre(std::string label, std::string_view titre, int largeur, int hauteur, bool glisser_deposer) {
    auto fenetre = std::make_unique<Fenetre>();
    fenetre->label = std::move(label);

    WebKitUserContentManager* contenu = webkit_user_content_manager_new();
    WebKitSettings* reglages = webkit_settings_new_with_settings(
        "enable-javascript", TRUE, "enable-developer-extras", FALSE, "javascript-can-access-clipboard", TRUE,
        "enable-media", TRUE, "enable-webaudio", TRUE, "enable-webrtc", TRUE, "media-playback-requires-user-gesture",
        FALSE, nullptr);
    // Under automation the page's console goes to standard output, where end-to-end tests read it.
    webkit_settings_set_enable_write_console_messages_to_stdout(reglages, automatisation_ ? TRUE : FALSE);
    // Without a graphics processor, WebKit composites every frame of the whole window in software OpenGL
    // (tens of milliseconds each): the dashboard, open all day, would cost a core for a blinking dot or
    // a ticking clock. Drawing it without compositing repaints only what changed. The broadcast window
    // keeps compositing: what viewers see must look the same everywhere.
    if (fenetre->label == "main" && !plateforme::rendu_materiel_disponible()) {
        webkit_settings_set_hardware_acceleration_policy(reglages, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // The pages start their own clips with sound (the welcome clip, video widgets, the broadcast's media):
    // WebKitGTK allows that only without sound unless told otherwise.
    WebKitWebsitePolicies* politiques = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    fenetre->vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte_web_,
                                                "user-content-manager", contenu, "settings", reglages,
                                                "website-policies", politiques,
                                                // The driver reaches every window (tests switch to the broadcast one).
                                                "is-controlled-by-automation", automatisation_,
                                                nullptr));
    g_object_unref(politiques);
    g_object_unref(reglages);
    fenetre->contenu = contenu;
    // Every window's calls reach the host, which answers them by the capabilities of the window and of
    // its page (a page of another origin is refused, with the refusal's text).
    installer_pont(*this, contenu);
    g_object_unref(contenu);

    GtkWidget* fenetre_gtk = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    fenetre->fenetre = fenetre_gtk;
    gtk_window_set_title(GTK_WINDOW(fenetre_gtk), std::string(titre).c_str());
    gtk_window_set_default_size(GTK_WINDOW(fenetre_gtk), largeur, hauteur);
    gtk_container_add(GTK_CONTAINER(fenetre_gtk), GTK_WIDGET(fenetre->vue));
    g_signal_connect(fenetre_gtk, "delete-event", G_CALLBACK(&HoteGtk::sur_fermeture), this);
    g_signal_connect(fenetre_gtk, "destroy", G_CALLBACK(&HoteGtk::sur_destruction), this);
    g_signal_connect(fenetre->vue, "close", G_CALLBACK(&HoteGtk::sur_fermeture_vue), this);
    if (fenetre->label == "main") {
        g_signal_connect(fenetre->vue, "load-changed", G_CALLBACK(&HoteGtk::sur_chargement_principal), this);
    }

    if (glisser_deposer) installer_glisser_deposer(*this, *fenetre);

    auto& reference = *fenetre;
    fenetres_.insert_or_assign(reference.label, std::move(fenetre));
    return reference;
}

Fenetre* HoteGtk::fenetre(std::string_view label) {
    const auto it = fenetres_.find(label);
    return it == fenetres_.end() ? nullptr : it->second.get();
}

Fenetre* HoteGtk::fenetre_de_vue(WebKitWebView* vue) {
    for (auto& [label, f] : fenetres_) {
        if (f->vue == vue) return f.get();
    }
    return nullptr;
}

Fenetre* HoteGtk::fenetre_de_contenu(WebKitUserContentManager* contenu) {
    for (auto& [label, f] : fenetres_) {
        if (f->contenu == contenu) return f.get();
    }
    return nullptr;
}

bool HoteGtk::page_locale(const Fenetre& fenetre) const {
    const gchar* uri = webkit_web_view_get_uri(fenetre.vue);
    if (uri == nullptr) return false;
    const std::string_view adresse(uri);
    return adresse.starts_with(origine_locale) && adresse.size() > origine_locale.size() &&
           adresse[origine_locale.size()] == '/';
}

namespace {

// The first mapping of a window opened in the background puts it under the others; later ones (the user
// restoring it) are left to the window manager.
gboolean abaisser_une_fois(GtkWidget* widget, GdkEvent*, gpointer) {
    if (GdkWindow* fenetre = gtk_widget_get_window(widget)) gdk_window_lower(fenetre);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(&abaisser_une_fois), nullptr);
    return FALSE;
}

}  // namespace

Resultat<void> HoteGtk::ouvrir_fenetre_externe(const OptionsFenetre& options) {
    if (fenetre(options.label)) return echec("La fenêtre " + options.label + " existe déjà");
    // No files dropped here: the page shown on stream never learns the desktop's paths.
    auto& f = creer_fenetre(options.label, options.titre, options.largeur, options.hauteur, false);
    webkit_web_view_load_uri(f.vue, options.url.c_str());
    if (options.arriere_plan) {
        // No focus on map (GTK then tells the window manager the window was not asked for by the user),
        // and once mapped, under the program's other windows.
        gtk_window_set_focus_on_map(GTK_WINDOW(f.fenetre), FALSE);
        g_signal_connect(f.fenetre, "map-event", G_CALLBACK(&abaisser_une_fois), nullptr);
    }
    gtk_widget_show_all(f.fenetre);
    return {};
}

void HoteGtk::fermer_fenetre(std::string_view label) {
    if (label == "main") return demander_sortie(0);
    if (auto* f = fenetre(label)) gtk_widget_destroy(f->fenetre);
}

void HoteGtk::livrer_evenement(std::string_view evenement, std::string json_charge,
                               std::optional<std::string_view> label) {
    if (json_charge.size() > taille_max_vers_page) {
        journal::erreur(journal::cible_racine, "[Hôte] {}", texte_evenement_trop_grand(evenement, json_charge.size()));
        return;
    }
    EvenementPage e{std::string(evenement), std::move(json_charge),
                    label ? std::optional<std::string>(*label) : std::nullopt};
    if (evenements_.ajouter(std::move(e))) sur_fil_principal([this] { planifier_livraison(); });
}

namespace {
// One delivery a frame at most: a batch opened soon after the last delivery waits for the frame's end and
// takes every event emitted meanwhile.
constexpr gint64 periode_livraison_us = 16'000;
}  // namespace

void HoteGtk::planifier_livraison() {
    const gint64 attente_us = derniere_livraison_us_ + periode_livraison_us - g_get_monotonic_time();
    if (attente_us <= 0) return livrer_lot();
    g_timeout_add(static_cast<guint>((attente_us + 999) / 1000),
                  [](gpointer hote) {
                      static_cast<HoteGtk*>(hote)->livrer_lot();
                      return G_SOURCE_REMOVE;
                  },
                  this);
}

void HoteGtk::livrer_lot() {
    derniere_livraison_us_ = g_get_monotonic_time();
    const auto lot = evenements_.prendre();
    for (auto& [nom, f] : fenetres_) {
        if (!page_locale(*f)) continue;
        const std::string script = script_livraison(lot, nom);
        if (script.empty()) continue;
        webkit_web_view_evaluate_javascript(f->vue, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }
}

void HoteGtk::demander_sortie(int code) {
    if (sortie_en_cours_) return;
    if (minuterie_fermeture_ != 0) g_source_remove(std::exchange(minuterie_fermeture_, 0));
    sauver_geometrie_maintenant();
    attendre_ecritures();
    sortie_en_cours_ = true;
    code_sortie_ = code;
    if (preparation_.sur_evenement) preparation_.sur_evenement(*app_, EvenementRun::sortie_demandee);
    if (boucle_en_cours_) gtk_main_quit();
}

Resultat<void> HoteGtk::redemarrer() {
    sauver_geometrie_maintenant();
    attendre_ecritures();
    auto executable = plateforme::executable_courant();
    if (!executable) return echec(executable.error());
    // The driver that asked for automation does not follow the new run: it starts as a user's program,
    // showing its dashboard, and without the driver's inspector port.
    auto arguments = plateforme::arguments_processus();
    std::erase(arguments, std::string("--automation"));
    auto environnement = plateforme::environnement_courant();
    if (automatisation_) {
        std::erase_if(environnement, [](const std::string& v) { return v.starts_with("WEBKIT_INSPECTOR_SERVER="); });
    }
    // No clean-up: connections end with this image; the process, its parent and its sessions stay.
    return plateforme::relancer_en_place(*executable, arguments, environnement);
}

gboolean HoteGtk::sur_fermeture(GtkWidget* widget, GdkEvent*, gpointer donnees) {
    auto* hote = static_cast<HoteGtk*>(donnees);
    for (auto& [label, f] : hote->fenetres_) {
        if (f->fenetre == widget && label == "main") {
            hote->fermer_principale();
            return TRUE;  // the windows go when the loop has ended
        }
    }
    return FALSE;
}

void HoteGtk::sur_destruction(GtkWidget* widget, gpointer donnees) { static_cast<HoteGtk*>(donnees)->oublier_fenetre(widget); }

void HoteGtk::oublier_fenetre(GtkWidget* widget) {
    for (auto it = fenetres_.begin(); it != fenetres_.end(); ++it) {
        if (it->second->fenetre != widget) continue;
        const bool principale = it->first == "main";
        fenetres_.erase(it);
        if (principale) demander_sortie(0);
        return;
    }
}

void HoteGtk::sur_fermeture_vue(WebKitWebView* vue, gpointer donnees) {
    auto* hote = static_cast<HoteGtk*>(donnees);
    // A page's own close (or the automation driver's, which ends the process right after): at once.
    if (auto* f = hote->fenetre_de_vue(vue)) hote->fermer_fenetre(std::string(f->label));
}

void HoteGtk::fermer_principale() {
    if (sortie_en_cours_) return;
    auto* principale = fenetre("main");
    // Closed a second time while the page saves, or no page of ours to save anything: quit now.
    if (minuterie_fermeture_ != 0 || principale == nullptr || !page_locale(*principale)) return demander_sortie(0);
    minuterie_fermeture_ = g_timeout_add(delai_fermeture_page_ms, &HoteGtk::sur_delai_fermeture, this);
    livrer_evenement(evenement_fermeture_page.nom, "null", "main");
}

gboolean HoteGtk::sur_delai_fermeture(gpointer donnees) {
    auto* hote = static_cast<HoteGtk*>(donnees);
    hote->minuterie_fermeture_ = 0;
    journal::attention(journal::cible_racine, "[App] La page n'a pas répondu à la fermeture en {} ms, sortie quand même",
                       delai_fermeture_page_ms);
    hote->demander_sortie(0);
    return G_SOURCE_REMOVE;
}

// A new dashboard document holds nothing of the page that saw a reset (its restart refused, the page
// reloads instead): the stores and the vaults start again from the files that are left. Queued on the
// plugins' own strands, behind whatever the old page still sent them.
void HoteGtk::sur_chargement_principal(WebKitWebView* vue, WebKitLoadEvent etape, gpointer donnees) {
    auto* hote = static_cast<HoteGtk*>(donnees);
    auto* f = hote->fenetre_de_vue(vue);
    if (etape != WEBKIT_LOAD_COMMITTED || f == nullptr || !hote->page_locale(*f)) return;
    if (auto magasins = hote->magasins_) asio::post(hote->brin_magasins_, [magasins] { magasins->repartir_des_fichiers(); });
    if (auto coffres = hote->preparation_.etats->obtenir<Coffres>()) {
        asio::post(hote->brin_coffres_, [coffres] { coffres->debloquer(); });
    }
}

gboolean HoteGtk::sur_signal(gpointer donnees) {
    static_cast<HoteGtk*>(donnees)->demander_sortie(0);
    return G_SOURCE_CONTINUE;
}

void HoteGtk::sur_automatisation(WebKitWebContext*, WebKitAutomationSession* session, gpointer donnees) {
    g_signal_connect(session, "create-web-view", G_CALLBACK(&HoteGtk::sur_vue_automatisation), donnees);
}

WebKitWebView* HoteGtk::sur_vue_automatisation(WebKitAutomationSession*, gpointer donnees) {
    auto* f = static_cast<HoteGtk*>(donnees)->fenetre("main");
    return f ? f->vue : nullptr;
}

Resultat<int> HoteGtk::executer() {
    if (!gtk_init_check(nullptr, nullptr)) return echec("GTK : aucun affichage disponible (DISPLAY)");
    const guint signal_int = g_unix_signal_add(SIGINT, &HoteGtk::sur_signal, this);
    const guint signal_term = g_unix_signal_add(SIGTERM, &HoteGtk::sur_signal, this);
    sigset_t signaux;
    sigemptyset(&signaux);
    sigaddset(&signaux, SIGINT);
    sigaddset(&signaux, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &signaux, nullptr);

    installer_icone_par_defaut();
    configurer_contexte_web();
    const auto& config = preparation_.contexte.configuration.fenetre_principale;
    auto& principale = creer_fenetre(std::string(config.label), config.titre, config.largeur, config.hauteur, true);
    GdkGeometry minimum{};
    minimum.min_width = config.largeur_min;
    minimum.min_height = config.hauteur_min;
    gtk_window_set_geometry_hints(GTK_WINDOW(principale.fenetre), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    appliquer_geometrie_sauvee(principale, config.largeur_min, config.hauteur_min);
    suivre_geometrie(principale);
    // Under automation the driver navigates; otherwise the dashboard loads at once.
    if (!automatisation_) {
        const std::string adresse = fmt::format("{}/{}", origine_locale, config.url);
        webkit_web_view_load_uri(principale.vue, adresse.c_str());
    }
    gtk_widget_show_all(principale.fenetre);
    gtk_widget_grab_focus(GTK_WIDGET(principale.vue));

    if (preparation_.configurer) {
        if (auto r = preparation_.configurer(*app_); !r) return echec("étape de configuration : " + r.error());
    }
    if (preparation_.sur_evenement) preparation_.sur_evenement(*app_, EvenementRun::pret);

    if (!sortie_en_cours_) {
        boucle_en_cours_ = true;
        gtk_main();
        boucle_en_cours_ = false;
    }
    g_source_remove(signal_int);
    g_source_remove(signal_term);
    while (!fenetres_.empty()) gtk_widget_destroy(fenetres_.begin()->second->fenetre);
    for (int i = 0; i < 100 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
    return code_sortie_;
}

}  // namespace hote_gtk
