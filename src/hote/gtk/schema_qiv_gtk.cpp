// The qiv scheme: the program's own pages, decoded from the embedded table on the blocking pool (a
// video is several megabytes) and handed back to WebKit on the main loop.

#include <libsoup/soup.h>

#include "hote/gtk/hote_gtk.hpp"
#include "hote/service_pages.hpp"

namespace hote_gtk {
namespace {

void terminer(WebKitURISchemeRequest* requete, service_pages::Reponse reponse) {
    auto* corps = new std::string(std::move(reponse.corps));
    GBytes* octets = g_bytes_new_with_free_func(corps->data(), corps->size(),
                                                [](gpointer p) { delete static_cast<std::string*>(p); }, corps);
    GInputStream* flux = g_memory_input_stream_new_from_bytes(octets);
    WebKitURISchemeResponse* r =
        webkit_uri_scheme_response_new(flux, static_cast<gint64>(g_bytes_get_size(octets)));
    webkit_uri_scheme_response_set_status(r, static_cast<guint>(reponse.statut), nullptr);
    webkit_uri_scheme_response_set_content_type(r, reponse.type_contenu.c_str());
    SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [nom, valeur] : reponse.entetes) soup_message_headers_append(entetes, nom.c_str(), valeur.c_str());
    webkit_uri_scheme_response_set_http_headers(r, entetes);  // takes ownership of the headers
    webkit_uri_scheme_request_finish_with_response(requete, r);
    g_object_unref(r);
    g_object_unref(flux);
    g_bytes_unref(octets);
}

void sur_requete(WebKitURISchemeRequest* requete, gpointer donnees) {
    auto& hote = *static_cast<HoteGtk*>(donnees);
    std::string chemin = webkit_uri_scheme_request_get_path(requete) ? webkit_uri_scheme_request_get_path(requete) : "/";
    std::optional<std::string> plage;
    if (SoupMessageHeaders* entetes = webkit_uri_scheme_request_get_http_headers(requete)) {
        if (const char* valeur = soup_message_headers_get_one(entetes, "Range")) plage = valeur;
    }
    g_object_ref(requete);
    asio::post(hote.runtime().pool_bloquant(), [requete, chemin = std::move(chemin), plage = std::move(plage)] {
        auto reponse = service_pages::repondre(chemin, plage);
        sur_fil_principal([requete, reponse = std::move(reponse)]() mutable {
            terminer(requete, std::move(reponse));
            g_object_unref(requete);
        });
    });
}

}  // namespace

void enregistrer_schema_qiv(HoteGtk& hote, WebKitWebContext* contexte) {
    webkit_web_context_register_uri_scheme(contexte, "qiv", &sur_requete, &hote, nullptr);
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte);
    webkit_security_manager_register_uri_scheme_as_secure(securite, "qiv");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, "qiv");
}

}  // namespace hote_gtk
