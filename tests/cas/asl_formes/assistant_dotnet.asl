state("Jeu") {}

startup
{
    Assembly.Load(File.ReadAllBytes("Components/asl-help")).CreateInstance("Unity");
    vars.Helper.GameName = "Jeu";
    vars.Helper.LoadSceneManager = true;
}

init
{
    vars.Helper.TryLoad = (Func<dynamic, bool>)(mono =>
    {
        vars.Helper["niveau"] = mono.Make<int>("Partie", "niveau");
        return true;
    });
}

split
{
    return vars.Helper["niveau"].Changed;
}
