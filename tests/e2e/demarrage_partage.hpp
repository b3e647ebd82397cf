#pragma once
// A journey whose cases share one program start. GoogleTest runs a suite's cases one after another in one
// process (CTest runs each suite as one test: cmake/SuitesGoogleTest.cmake), so what a case started (its
// HOME, its peers, the program) can serve the next one instead of being started again. A case takes the
// start for a key (what it seeded: a theme, a size…); the next case with the same key gets the same start,
// a case with another key a new one. Each case still begins from a state it brings about and checks (no
// card open, the theme it wants…), and a case that failed leaves nothing behind: the next case starts
// anew, so one failure never spreads to the cases after it.
//
//   struct Bureau { aides::ServeurObsFactice obs; aides::DossierTemporaire home; std::optional<Session> session; };
//   class CartesLisibles : public e2e::DemarragePartage<Bureau, ::testing::TestWithParam<…>> {};
//   TEST_P(CartesLisibles, …) {
//       Bureau& bureau = demarrage(cle, [&](Bureau& b) { semer(b.home…); b.session.emplace(…); });
//       …
//   }
// Members of the state are ended in the reverse order of their declaration: the session last declared,
// so the program ends before its peers and its HOME. A state's `session` is checked against the contract
// with the page at the end of each case.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace e2e {

template <class Etat, class Base = ::testing::Test>
class DemarragePartage : public Base {
protected:
    // The state started for `cle` by an earlier case of this suite that passed, or a new one, which
    // `preparer` fills (seeds the HOME, starts the peers and the program).
    template <class Preparer>
    Etat& demarrage(const std::string& cle, Preparer&& preparer) {
        if (!etat_ || cle_ != cle) {
            etat_.reset();
            etat_ = std::make_unique<Etat>();
            cle_ = cle;
            std::forward<Preparer>(preparer)(*etat_);
        }
        return *etat_;
    }

    // A case's answers and events are checked against the contract at its end, so that what left the
    // contract is told in the case that caused it.
    void TearDown() override {
        if constexpr (requires(Etat& e) { e.session->verifier_contrat(); }) {
            if (etat_ && etat_->session) etat_->session->verifier_contrat();
        }
        if (this->HasFailure()) etat_.reset();
    }
    static void TearDownTestSuite() { etat_.reset(); }

private:
    static inline std::unique_ptr<Etat> etat_;
    static inline std::string cle_;
};

}  // namespace e2e
