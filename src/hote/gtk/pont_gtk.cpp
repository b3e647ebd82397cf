// The page bridge: the page posts {cmd, args} to the "qiv" message handler and gets a promise of the
// JSON answer (as text, parsed by the bridge script) or of the error text. Each call is checked against
// the capabilities with the calling window's label and whether its page is one of ours, then goes to
// the plugin operations or to the command dispatcher. Answers coming from worker threads are queued on
// the main loop; nothing here ever waits for a worker.

#include "hote/capacites.hpp"
#include "hote/gtk/app_handle_gtk.hpp"
#include "hote/gtk/hote_gtk.hpp"
#include "hote/taille_vers_page.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"

namespace hote_gtk {
namespace {

// Defines window.__QIV__ (invoke, ecouter, recevoir, recevoirLot) in the program's own pages, before any page script.
constexpr std::string_view script_pont = R"JS((() => {
  'use strict';
  if (window.__QIV__ || !window.webkit || !window.webkit.messageHandlers || !window.webkit.messageHandlers.qiv) return;
  const canal = window.webkit.messageHandlers.qiv;
  const ecouteurs = new Map();
  const texteErreur = (e) => (typeof e === 'string' ? e : e && e.message ? e.message : String(e));
  const api = {
    invoke(cmd, args) {
      // Sent as JSON text: the host reads text directly, where an object would be rebuilt in the host's
      // own script engine and written out again (pushes of the broadcast state carry hundreds of kB a second).
      return canal
        .postMessage(JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args }))
        .then((texte) => JSON.parse(texte), (e) => { throw texteErreur(e); });
    },
    ecouter(nom, fonction) {
      let liste = ecouteurs.get(nom);
      if (!liste) { liste = new Set(); ecouteurs.set(nom, liste); }
      const entree = (evenement) => fonction(evenement);
      liste.add(entree);
      return () => {
        liste.delete(entree);
        if (liste.size === 0 && ecouteurs.get(nom) === liste) ecouteurs.delete(nom);
      };
    },
    recevoir(nom, charge) {
      const liste = ecouteurs.get(nom);
      if (!liste) return;
      for (const f of [...liste]) {
        try { f({ event: nom, payload: charge }); } catch (e) { console.error('[Hote] écouteur de', nom, e); }
      }
    },
    // The host delivers the events of a frame together, in emission order: [[name, payload], …].
    recevoirLot(lot) {
      for (const [nom, charge] of lot) api.recevoir(nom, charge);
    },
  };
  Object.defineProperty(window, '__QIV__', { value: Object.freeze(api) });
})();)JS";

// The script context the bridge makes its answers in, for the whole run. The context a message comes
// with is WebKit's own, shared by the messages of a moment, and WebKit releases it ten seconds after its
// last use (each later message gets a new engine): an answer made there after a slower command is
// destroyed with that engine, and with WebKitGTK 2.50 an answer of 50 MB ended the program inside
// JavaScriptCore as it was (a Twitch reply of that size took longer than ten seconds to arrive).
JSCContext* contexte_reponses() {
    static JSCContext* const contexte = jsc_context_new();
    return contexte;
}

// A reply of WebKit waiting for its answer. WebKit objects are only touched on the main thread.
struct ReponseEnAttente {
    WebKitScriptMessageReply* reponse = nullptr;

    explicit ReponseEnAttente(WebKitScriptMessageReply* r) : reponse(webkit_script_message_reply_ref(r)) {}
    ReponseEnAttente(const ReponseEnAttente&) = delete;
    ReponseEnAttente& operator=(const ReponseEnAttente&) = delete;
    ~ReponseEnAttente() {
        auto liberer = [r = reponse] { webkit_script_message_reply_unref(r); };
        if (sur_le_fil_principal()) liberer();
        else sur_fil_principal(std::move(liberer));
    }
};

// Answers the call `nom`; an answer or an error text larger than the page may get is refused instead,
// with its own text, in the log too.
Repondeur creer_repondeur(WebKitScriptMessageReply* reponse, std::string nom) {
    auto attente = std::make_unique<ReponseEnAttente>(reponse);
    return [attente = std::move(attente), nom = std::move(nom)](Resultat<Json> resultat) mutable {
        bool ok = resultat.has_value();
        std::string texte = ok ? json_compact(*resultat) : std::move(resultat.error());
        if (texte.size() > taille_max_vers_page) {
            ok = false;
            texte = texte_reponse_trop_grande(nom, texte.size());
            journal::erreur(journal::cible_racine, "[Hôte] {}", texte);
        }
        auto livrer = [a = std::move(attente), texte = std::move(texte), ok] {
            if (ok) {
                JSCValue* valeur = jsc_value_new_string(contexte_reponses(), texte.c_str());
                webkit_script_message_reply_return_value(a->reponse, valeur);
                g_object_unref(valeur);
            } else {
                webkit_script_message_reply_return_error_message(a->reponse, texte.c_str());
            }
        };
        if (sur_le_fil_principal()) livrer();
        else sur_fil_principal(std::move(livrer));
    };
}

gboolean sur_message(WebKitUserContentManager* contenu, JSCValue* valeur, WebKitScriptMessageReply* reponse,
                     gpointer donnees) {
    auto& hote = *static_cast<HoteGtk*>(donnees);
    Fenetre* fenetre = hote.fenetre_de_contenu(contenu);
    gchar* texte = jsc_value_is_string(valeur) ? jsc_value_to_string(valeur) : jsc_value_to_json(valeur, 0);
    Json message = texte ? lire_json(texte) : Json();
    g_free(texte);
    const auto cmd = message.is_object() ? message.find("cmd") : message.end();
    if (fenetre == nullptr || cmd == message.end() || !cmd->is_string()) {
        creer_repondeur(reponse, {})(echec("Appel invalide : {cmd, args} attendu"));
        return TRUE;
    }
    std::string nom = cmd->get<std::string>();
    Repondeur repondre = creer_repondeur(reponse, nom);
    // Moved, not copied: the chat push brings the whole message list ten times a second.
    Json arguments = message.contains("args") ? std::move(message["args"]) : Json::object();

    // What an event operation would send, for the windows that may send only some events.
    const auto evenement = nom.starts_with("plugin:event|") && arguments.is_object() && arguments.contains("event") &&
                                   arguments["event"].is_string()
                               ? arguments["event"].get<std::string>()
                               : std::string();
    switch (capacites::decider(nom, fenetre->label, hote.page_locale(*fenetre), evenement)) {
        case capacites::Decision::refuse:
            repondre(echec(capacites::texte_refus(nom)));
            break;
        case capacites::Decision::plugin:
            executer_plugin(hote, *fenetre, nom, std::move(arguments), std::move(repondre));
            break;
        case capacites::Decision::commande: {
            auto& preparation = hote.preparation();
            const Environnement environnement{preparation.etats.get(), preparation.runtime->executeur()};
            Appel appel{nom, Arguments(std::move(arguments)), std::move(repondre)};
            // A name without a body leaves the call with us: answer not-found.
            if (!gestionnaire_invoke(*preparation.registre, environnement, std::move(appel))) {
                appel.repondre(echec(texte_commande_introuvable(nom)));
            }
            break;
        }
    }
    return TRUE;
}

}  // namespace

void installer_pont(HoteGtk& hote, WebKitUserContentManager* contenu) {
    webkit_user_content_manager_register_script_message_handler_with_reply(contenu, "qiv", nullptr);
    g_signal_connect(contenu, "script-message-with-reply-received::qiv", G_CALLBACK(&sur_message), &hote);
    const std::string motif = std::string(origine_locale) + "/*";
    const gchar* autorises[] = {motif.c_str(), nullptr};
    WebKitUserScript* script = webkit_user_script_new(std::string(script_pont).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, autorises, nullptr);
    webkit_user_content_manager_add_script(contenu, script);
    webkit_user_script_unref(script);
}

}  // namespace hote_gtk
