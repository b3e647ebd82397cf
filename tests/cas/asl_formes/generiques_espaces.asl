state("Jeu") {}

startup
{
    vars.Paire = (Func < string, string, bool, Tuple < string, string >> )((nom, niveau, minuscules) =>
    {
        return minuscules ? new Tuple<string, string>(nom.ToLower(), niveau.ToLower()) : new Tuple<string, string>(nom, niveau);
    });
}

split
{
    var paire = vars.Paire("Boss", "Fin", true);
    return paire.Item1 + "/" + paire.Item2;
}
