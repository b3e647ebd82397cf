state("Jeu") {}

startup
{
    // Area names by id, as the game writes them.
    vars.Zones = new Dictionary<string, string> {
        {"L01", "Forêt {1}"},   // the first area, "Forest"
        {"L02", "Grotte"},      // it's dark in there :}
        {"L03", "Sommet, fin"}, // the last one
        // {"L04", "Coupé"},    // cut from the game
    };
}

split
{
    return vars.Zones["L01"] + "|" + vars.Zones["L02"] + "|" + vars.Zones["L03"] + "|" + vars.Zones.Count;
}
