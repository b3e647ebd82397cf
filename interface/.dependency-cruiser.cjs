// The page's layers, checked on every import of src/ (tests and their helpers left out), as the core's
// layers are: each layer imports only those below it, a feature reaches another only through that feature's
// entry file (index.ts) and only one declared before it, no file and no folder is in an import cycle, and
// import() appears only in the card loaders, which fetch each card's script at its first opening.
//
//   roots          src/App.svelte, src/Diffusion.svelte and the two documents' entry scripts
//   vues           the shell and the views: frame, card layer and loaders, canvas, overlays, widgets
//   orchestration  what spans features: broadcast push and hydration, start-up steps, shortcut actions
//   features       one folder per feature: its store, its logic, its card(s), its texts
//   modeles        pure records and functions
//   base           the host bridge and the generated contract, settings, notifications, the text lookup,
//                  the page's role, the card registry, small helpers
//
// `npm run check` runs it before svelte-check; src/couches.test.ts shows that each rule bites.

const COUCHES = [
  ['base', '^src/lib/(base/|contrat\\.genere\\.ts$)'],
  ['modeles', '^src/lib/modeles/'],
  ['features', '^src/lib/features/'],
  ['orchestration', '^src/lib/orchestration/'],
  ['vues', '^src/lib/vues/'],
  ['racines', '^src/[^/]+$'],
];

// The features, each after every feature it uses: a feature may use only those before it.
const FEATURES = [
  'diffusion',
  'medias',
  'preferences',
  'transitions',
  'scenes',
  'mascotte',
  'obs',
  'chat',
  'twitch',
  'cameras',
  'ecran-attente',
  'planning',
  'communaute',
  'interactions-viewer',
  'musique',
  'objectifs',
  'presentation',
  'just-chatting',
  'pad-numerique',
  'speedrun',
  'input-viewer',
  'streaming',
  'wallpaper',
  'lancement-applications',
  'raccourcis',
  'reseau-social',
  'diagnostic',
  'cadres',
  'mise-en-forme',
  'connexions',
  'bienvenue',
];

// The views' folders, each after every one it uses.
const VUES = ['overlays', 'widgets', 'canvas', 'cartes', 'cadre'];

// import() only here: each card's script is a file of its own in the build.
const CHARGEURS_CARTES = '^src/lib/vues/cartes/chargeurs\\.ts$';

const dessus = (liste, i) => liste.slice(i + 1);

const interdits = [
  ...COUCHES.slice(0, -1).map(([nom, chemin], i) => ({
    name: `couche-${nom}`,
    comment: `${nom} imports only the layers below it (${COUCHES.slice(0, i).map(([n]) => n).join(', ') || 'none'})`,
    severity: 'error',
    from: { path: chemin },
    to: { path: dessus(COUCHES, i).map(([, p]) => p) },
  })),
  {
    name: 'feature-par-son-entree',
    comment: "a feature reaches another feature only through that feature's entry file (index.ts)",
    severity: 'error',
    from: { path: '^src/lib/features/([^/]+)/' },
    to: { path: '^src/lib/features/', pathNot: ['^src/lib/features/$1/', '^src/lib/features/[^/]+/index\\.ts$'] },
  },
  ...FEATURES.slice(0, -1).map((nom, i) => ({
    name: `ordre-features-${nom}`,
    comment: `${nom} uses only the features declared before it`,
    severity: 'error',
    from: { path: `^src/lib/features/${nom}/` },
    to: { path: `^src/lib/features/(${dessus(FEATURES, i).join('|')})/` },
  })),
  ...VUES.slice(0, -1).map((nom, i) => ({
    name: `ordre-vues-${nom}`,
    comment: `the views' ${nom} use only the views' folders declared before it`,
    severity: 'error',
    from: { path: `^src/lib/vues/${nom}/` },
    to: { path: `^src/lib/vues/(${dessus(VUES, i).join('|')})/` },
  })),
  {
    name: 'feature-inconnue',
    comment: 'every feature folder is in the declared order',
    severity: 'error',
    from: { path: `^src/lib/features/(?!(${FEATURES.join('|')})/)` },
    to: {},
  },
  {
    name: 'cycle-fichiers',
    comment: 'no file is in an import cycle (type-only imports count)',
    severity: 'error',
    from: {},
    to: { circular: true },
  },
  {
    name: 'cycle-dossiers',
    comment: 'no folder is in an import cycle',
    severity: 'error',
    scope: 'folder',
    from: {},
    to: { circular: true },
  },
  {
    name: 'import-dynamique',
    comment: 'import() only in the card loaders',
    severity: 'error',
    from: { pathNot: CHARGEURS_CARTES },
    to: { dependencyTypes: ['dynamic-import'] },
  },
  {
    name: 'introuvable',
    comment: 'every import of a page file resolves (a checker blind to a file checks nothing there)',
    severity: 'error',
    from: {},
    to: { couldNotResolve: true, path: '^\\.' },
  },
];

module.exports = {
  forbidden: interdits,
  options: {
    exclude: { path: ['\\.test\\.ts$', '^src/lib/test/'] },
    doNotFollow: { path: 'node_modules' },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: 'tsconfig.json' },
    enhancedResolveOptions: {
      extensions: ['.ts', '.js', '.svelte'],
      conditionNames: ['svelte', 'browser', 'import', 'default'],
      exportsFields: ['exports'],
      mainFields: ['svelte', 'module', 'main'],
    },
    reporterOptions: { text: { highlightFocused: true } },
  },
};
