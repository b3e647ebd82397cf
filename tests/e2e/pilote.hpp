#pragma once
// End-to-end harness: the real program driven by WebKitWebDriver, each session in its own session bus
// (with an unlocked gnome-keyring unless told otherwise), on a virtual display (Xvfb) of its own, with a
// temporary HOME. Every wait is bounded; the destructor ends the whole process group.
//
//   e2e::Session session;                                    // dashboard loaded, page bridge ready
//   auto r = session.invoquer("app_quitter");                // a command through the page bridge
//   session.executer("return document.title");               // any script in the page
//   session.capture_ecran("tableau-de-bord");                // PNG in the test artefacts folder

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace e2e {

struct Options {
    std::optional<std::filesystem::path> home;  // reuse a HOME (to restart on the same data)
    bool trousseau = true;                      // a Secret Service on the session bus
    // A session bus of the test's own (aides::Trousseau's, whose keyring the test reads and changes): the
    // program uses it instead of starting one with `trousseau`.
    std::string bus_session;
    bool charger_tableau = true;                // open qiv://localhost/index.html and wait for the bridge
    std::vector<std::string> environnement;     // "NOM=valeur" added to the program's environment
    std::string affichage;                      // an X display of the test's (":N"); empty: an Xvfb of its own
    // The page accepts certificates the system does not know (WebDriver's "acceptInsecureCerts"): the
    // TLS fakes present the test run's own authority.
    bool certificats_de_test = false;
    std::string ecran = "1280x800";             // the size of that Xvfb's screen
    // The driver starts the program through this command, which gets the program's path and arguments
    // after its own (the README's no-display start, for one); empty: the program itself.
    std::vector<std::string> lanceur;
    // Every answer and event of the core checked against the contract with the page; a benchmark turns it
    // off to measure the program as a streamer runs it.
    bool verifier_contrat = true;
};

// Where tests leave pictures for a person to look at (QIV_ARTEFACTS, else the build's test-artefacts).
std::filesystem::path dossier_artefacts();

class Session {
public:
    explicit Session(Options options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::filesystem::path& home() const { return home_; }
    std::filesystem::path dossier_donnees() const;  // XDG_DATA_HOME/com.kestrune.qiv.dashboard
    std::string journal() const;                    // the program's log file
    std::string sortie() const;                     // what the driver chain and the program wrote on standard output
                                                    // (the page's console, under automation)

    // Runs `script` (a function body; `arguments` in `arguments`; a returned Promise is awaited).
    Json executer(std::string_view script, Json arguments = Json::array());
    // Calls a command or plugin operation through the page bridge: its value, or its error text.
    Resultat<Json> invoquer(std::string_view nom, Json arguments = Json::object());
    void naviguer(std::string_view adresse);
    // The driver's handles of the program's windows (the dashboard's first), the one scripts run in, and
    // a switch to another: `executer`, `invoquer` and `naviguer` then act there.
    std::vector<std::string> fenetres();
    std::string fenetre_courante();
    void basculer_vers(std::string_view poignee);
    // The driver's reference of the first element matching a CSS selector ("" when none), for input
    // sources that aim at an element rather than at coordinates.
    Json element(std::string_view selecteur);
    // Real input through the driver: a list of WebDriver input sources ("pointer", "key"), then released
    // unless told otherwise (a drag held while the test looks at the page; the next release ends it).
    void actions(const Json& sources, bool relacher = true);
    // Saves a PNG of the window under the artefacts folder (QIV_ARTEFACTS, else the build's
    // test-artefacts) and answers its path.
    std::filesystem::path capture_ecran(std::string_view nom);

    // Ends the WebDriver session: the driver closes the window, which ends the program.
    void fermer_session();
    // Starts the program again through the same driver, once the previous run has ended: same HOME,
    // session bus, keyring and display, as a user starts it again on the same desktop. Loads the
    // dashboard as the first start did.
    void relancer();
    // Live processes of the program run with this HOME (UI, web and network processes).
    std::vector<pid_t> processus_programme() const;
    // True once none remains (bounded wait).
    bool attendre_fin_programme(std::chrono::seconds delai = std::chrono::seconds(30)) const;
    std::string erreurs() const;  // what the driver chain wrote on standard error
    // Fails the test for every answer or event the program logged as out of the contract with the page
    // since the last check (the program runs with QIV_CONTRAT_VERIFIER=1); the destructor checks too.
    void verifier_contrat();

private:
    Json requete(std::string_view methode, const std::string& chemin, const Json& corps = nullptr);
    void ouvrir_session();

    Options options_;
    std::filesystem::path home_;
    bool home_temporaire_ = false;
    pid_t groupe_ = -1;
    int port_ = 0;
    std::string session_;
    std::size_t debut_journal_ = 0;  // the log's length when this session began (a HOME may be reused)
};

}  // namespace e2e
