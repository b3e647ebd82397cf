#include "lib/attente_fil.hpp"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

using namespace asio::experimental::awaitable_operators;

AttenteFil::AttenteFil(std::shared_ptr<Horloge> horloge)
    : horloge_(std::move(horloge)),
      minuterie_(horloge_->minuterie(contexte_.get_executor())),
      emetteur_(reveils_.emetteur()) {}

void AttenteFil::reveiller() { emetteur_.envoyer(Reveil{}); }

void AttenteFil::arreter() {
    arret_ = true;
    emetteur_.envoyer(Reveil{});
}

bool AttenteFil::prendre_reveils() {
    bool pris = false;
    while (reveils_.essayer()) pris = true;
    return pris;
}

AttenteFil::Issue AttenteFil::attendre_jusqua(Horloge::time_point echeance, int descripteur) {
    const bool reveille = prendre_reveils();
    if (arret_.load()) return Issue::arret;
    if (reveille) return Issue::reveil;
    const Issue issue = executer_sur_ce_fil(contexte_, attendre(echeance, descripteur));
    // Wake-ups that came with this one's end are answered by the look the caller takes now.
    prendre_reveils();
    return arret_.load() ? Issue::arret : issue;
}

asio::awaitable<AttenteFil::Issue> AttenteFil::attendre(Horloge::time_point echeance, int descripteur) {
    if (descripteur < 0) {
        const auto fin = co_await (reveils_.recevoir() || ::attendre_jusqua(*minuterie_, echeance));
        co_return fin.index() == 0 ? Issue::reveil : Issue::echeance;
    }
    // The descriptor stays its owner's: it is let go, never closed, once the wait ends.
    asio::posix::stream_descriptor flux(contexte_, descripteur);
    struct Relache {
        asio::posix::stream_descriptor& flux;
        ~Relache() { flux.release(); }
    } relache{flux};
    const auto fin = co_await (reveils_.recevoir() || ::attendre_jusqua(*minuterie_, echeance) ||
                               flux.async_wait(asio::posix::stream_descriptor::wait_read, asio::use_awaitable));
    switch (fin.index()) {
        case 0: co_return Issue::reveil;
        case 1: co_return Issue::echeance;
        default: co_return Issue::descripteur;
    }
}
