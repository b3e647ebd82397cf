state("Jeu") {}

startup
{
    settings.Add("journal", true, "Write the splits to a file");
    if (settings["journal"])
    {
        vars.Journal = new StreamWriter("splits.log", append: true);
        vars.Plus = Math.Max(val1: 3, val2: 7);
    }
}

split
{
    vars.Journal.WriteLine("split");
    return vars.Plus == 7;
}
