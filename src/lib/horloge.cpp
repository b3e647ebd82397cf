#include "lib/horloge.hpp"

#include <boost/asio/bind_executor.hpp>

namespace {

class MinuterieSysteme final : public Minuterie {
public:
    explicit MinuterieSysteme(asio::any_io_executor executeur) : minuterie_(std::move(executeur)) {}

    void expirer_a(time_point echeance) override { minuterie_.expires_at(echeance); }
    void annuler() override { minuterie_.cancel(); }
    asio::any_io_executor executeur() const override { return minuterie_.get_executor(); }

private:
    void lancer(asio::any_io_executor executeur,
                asio::any_completion_handler<void(boost::system::error_code)> gestionnaire) override {
        minuterie_.async_wait(asio::bind_executor(std::move(executeur), std::move(gestionnaire)));
    }

    mutable asio::steady_timer minuterie_;
};

class HorlogeSysteme final : public Horloge {
public:
    time_point maintenant() const override { return std::chrono::steady_clock::now(); }
    std::unique_ptr<Minuterie> minuterie(asio::any_io_executor executeur) override {
        return std::make_unique<MinuterieSysteme>(std::move(executeur));
    }
};

}  // namespace

std::shared_ptr<Horloge> horloge_systeme() {
    static const auto horloge = std::make_shared<HorlogeSysteme>();
    return horloge;
}
