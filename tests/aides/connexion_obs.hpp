#pragma once
// An OBS client on a command bench, driven as the page drives it: the client and the connection commands
// registered, "obs_connecter" called, and a bounded wait until the connection reads "connecte".
//   client = ObsClient::nouveau(reglages);
//   aides::brancher_obs(banc, client);
//   ASSERT_TRUE(aides::connecter_obs(banc, obs.url()));

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "aides/banc_commandes.hpp"

class ObsClient;

namespace aides {

void brancher_obs(BancCommandes& banc, std::shared_ptr<ObsClient> client);

// Fails with the command's error, or when no "connecte" state is the latest within 20 s.
::testing::AssertionResult connecter_obs(BancCommandes& banc, const std::string& url,
                                         const std::string& mot_de_passe = "");

}  // namespace aides
