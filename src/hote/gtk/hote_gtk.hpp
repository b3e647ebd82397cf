#pragma once
// The GTK 3 + WebKitGTK host (internal to src/hote/gtk/). One HoteGtk per process, owned by
// executer_application; everything in it is touched on the GTK main thread only. Other threads reach it
// through `sur_fil_principal`, which queues work on the main loop and never waits for it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "hote/application.hpp"
#include "hote/geometrie_fenetre.hpp"
#include "hote/lot_evenements.hpp"

class Magasins;
class AppHandleGtk;

namespace hote_gtk {

// Queues `travail` on the GTK main loop; safe from any thread, never runs it inline.
void sur_fil_principal(std::move_only_function<void()> travail);
bool sur_le_fil_principal();

inline constexpr std::string_view origine_locale = "qiv://localhost";

struct Fenetre {
    std::string label;
    GtkWidget* fenetre = nullptr;
    WebKitWebView* vue = nullptr;
    WebKitUserContentManager* contenu = nullptr;  // owned by the view
};

class HoteGtk {
public:
    HoteGtk(PreparationHote& preparation, bool automatisation);
    ~HoteGtk();
    HoteGtk(const HoteGtk&) = delete;
    HoteGtk& operator=(const HoteGtk&) = delete;

    // Builds the main window, runs the setup step and the event loop; the exit code once it ends.
    Resultat<int> executer();

    // Windows.
    Fenetre* fenetre(std::string_view label);
    Fenetre* fenetre_de_vue(WebKitWebView* vue);
    Fenetre* fenetre_de_contenu(WebKitUserContentManager* contenu);
    Resultat<void> ouvrir_fenetre_externe(const OptionsFenetre& options);
    void fermer_fenetre(std::string_view label);
    bool page_locale(const Fenetre& fenetre) const;

    // Queues an event for the program's own page of every window, or of one window by label, as far as
    // the window's capabilities let it hear that event; any thread. Events reach the pages in emission
    // order, gathered at most once a frame (see lot_evenements.hpp).
    void livrer_evenement(std::string_view evenement, std::string json_charge,
                          std::optional<std::string_view> label = std::nullopt);

    // The single exit path: window close, quit command, SIGINT/SIGTERM. The clean-up runs once.
    void demander_sortie(int code);
    // The user closed the main window: its page writes what waits to be saved and quits (see
    // hote/fermeture_page.hpp); closed again meanwhile, or no answer in time, the program quits.
    void fermer_principale();
    // Runs the program again in place of this one, without the exit clean-up; on the main thread.
    // Answers only when that is impossible (the program then runs on as it was).
    Resultat<void> redemarrer();

    PreparationHote& preparation() { return preparation_; }
    std::shared_ptr<AppHandleGtk> app() { return app_; }
    std::shared_ptr<Magasins> magasins() { return magasins_; }
    Runtime& runtime() { return *preparation_.runtime; }

    // Store and vault operations keep the page's order: each plugin has its own strand on the blocking pool.
    asio::strand<asio::thread_pool::executor_type>& brin_magasins() { return brin_magasins_; }
    asio::strand<asio::thread_pool::executor_type>& brin_coffres() { return brin_coffres_; }

private:
    Fenetre& creer_fenetre(std::string label, std::string_view titre, int largeur, int hauteur, bool glisser_deposer);
    void configurer_contexte_web();
    void oublier_fenetre(GtkWidget* widget);
    static gboolean sur_fermeture(GtkWidget* widget, GdkEvent*, gpointer donnees);
    static void sur_destruction(GtkWidget* widget, gpointer donnees);
    static gboolean sur_signal(gpointer donnees);
    static void sur_automatisation(WebKitWebContext*, WebKitAutomationSession* session, gpointer donnees);
    static WebKitWebView* sur_vue_automatisation(WebKitAutomationSession*, gpointer donnees);
    static void sur_fermeture_vue(WebKitWebView* vue, gpointer donnees);
    static void sur_chargement_principal(WebKitWebView* vue, WebKitLoadEvent etape, gpointer donnees);
    void planifier_livraison();
    void livrer_lot();

    // The main window's geometry (geometrie_gtk.cpp).
    void appliquer_geometrie_sauvee(Fenetre& principale, int largeur_min, int hauteur_min);
    void suivre_geometrie(Fenetre& principale);
    void noter_geometrie(GtkWindow* fenetre);
    void sauver_geometrie_maintenant();
    // The page's settings and vault writes already handed to their strands, finished before the process
    // ends or is replaced (at most 5 s each): the blocking pool is stopped at exit with its queue.
    void attendre_ecritures();
    static gboolean sur_configuration(GtkWidget* widget, GdkEvent*, gpointer donnees);
    static gboolean sur_etat_fenetre(GtkWidget* widget, GdkEvent*, gpointer donnees);
    static gboolean sur_minuterie_geometrie(gpointer donnees);
    static gboolean sur_delai_fermeture(gpointer donnees);

    PreparationHote& preparation_;
    bool automatisation_;
    WebKitWebContext* contexte_web_ = nullptr;
    std::shared_ptr<AppHandleGtk> app_;
    std::shared_ptr<Magasins> magasins_;
    std::map<std::string, std::unique_ptr<Fenetre>, std::less<>> fenetres_;
    asio::strand<asio::thread_pool::executor_type> brin_magasins_;
    asio::strand<asio::thread_pool::executor_type> brin_coffres_;
    LotEvenements evenements_;
    gint64 derniere_livraison_us_ = 0;  // main loop's monotonic time of the last delivery
    bool sortie_en_cours_ = false;
    bool boucle_en_cours_ = false;
    int code_sortie_ = 0;
    guint minuterie_fermeture_ = 0;  // set while the page saves before the program quits
    std::optional<GeometrieFenetre> geometrie_;
    bool geometrie_changee_ = false;
    guint minuterie_geometrie_ = 0;
};

// Bridge (pont_gtk.cpp): installs the message handler and, for the program's own pages only, the page's
// bridge script on a view.
void installer_pont(HoteGtk& hote, WebKitUserContentManager* contenu);
// Host drag-and-drop of files (glisser_deposer.cpp), for windows with the bridge.
void installer_glisser_deposer(HoteGtk& hote, Fenetre& fenetre);
// qiv scheme (schema_qiv_gtk.cpp).
void enregistrer_schema_qiv(HoteGtk& hote, WebKitWebContext* contexte);
// Plugin operations (plugins_gtk.cpp): `nom` is "plugin:<plugin>|<operation>", already allowed.
void executer_plugin(HoteGtk& hote, Fenetre& appelante, std::string_view nom, Json arguments, Repondeur repondre);
// The default window icon.
void installer_icone_par_defaut();

}  // namespace hote_gtk
