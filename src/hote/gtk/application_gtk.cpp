// The host's entry: the GTK 3 + WebKitGTK application (see hote_gtk.hpp).
#include "hote/application.hpp"

#include <algorithm>

#include "hote/gtk/hote_gtk.hpp"
#include "plateforme/arguments.hpp"

Resultat<int> executer_application(PreparationHote preparation) {
    // "--automation" lets WebKitWebDriver drive the main window (end-to-end tests only).
    const auto arguments = plateforme::arguments_processus();
    const bool automatisation = std::ranges::find(arguments, "--automation") != arguments.end();
    hote_gtk::HoteGtk hote(preparation, automatisation);
    return hote.executer();
}
