// The host's entry: the GTK 3 + WebKitGTK application (see hote_gtk.hpp).
#include "hote/application.hpp"

#include <algorithm>
#include <cstdlib>

#include "hote/gtk/hote_gtk.hpp"
#include "plateforme/arguments.hpp"

void preparer_moteur_web() {
    // The page's script engine collects in generations: what outlives a young collection waits for a full
    // one, and the engine put that off for minutes. A busy chat keeps each message a fraction of a second
    // (long enough to outlive a young collection) and then drops it: at 500 messages a second the
    // dashboard's web process grew by 2.8 MB a second, to 816 MB, before a full collection brought it back
    // to 400 MB. Collecting whole each time kept it near 250 MB for the same processor time (its live heap
    // is some 12 MB). A value already set is the developer's.
    ::setenv("JSC_useGenerationalGC", "false", 0);
}

Resultat<int> executer_application(PreparationHote preparation) {
    // "--automation" lets WebKitWebDriver drive the main window (end-to-end tests only).
    const auto arguments = plateforme::arguments_processus();
    const bool automatisation = std::ranges::find(arguments, "--automation") != arguments.end();
    hote_gtk::HoteGtk hote(preparation, automatisation);
    return hote.executer();
}
