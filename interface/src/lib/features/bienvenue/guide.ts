// The getting-started guide's sections, in order, and the accordion rule: one section open at a time,
// a click on the open one closes it.
export interface SectionGuide {
  id: string;
  cle: string;
  sousTitre?: string;
  textes: readonly string[];
  avertissement?: string;
}

export const SECTIONS_GUIDE: readonly SectionGuide[] = [
  { id: 'intro', cle: 'sectionIntro', textes: ['introTexte', 'introTexte2'] },
  { id: 'canvas', cle: 'sectionCanvas', sousTitre: 'canvasTitre', textes: ['canvasTexte', 'canvasTexte2'] },
  { id: 'sidebar', cle: 'sectionSidebar', sousTitre: 'sidebarTitre', textes: ['sidebarTexte', 'sidebarTexte2'] },
  {
    id: 'widgets',
    cle: 'sectionWidgets',
    sousTitre: 'widgetsTitre',
    textes: ['widgetsTexte', 'widgetsTexte2', 'widgetsTexte3'],
  },
  {
    id: 'connexions',
    cle: 'sectionConnexions',
    sousTitre: 'connexionsTitre',
    textes: ['connexionsTexte', 'connexionsTexte2'],
    avertissement: 'connexionsTexte3',
  },
  { id: 'diffusion', cle: 'sectionDiffusion', sousTitre: 'diffusionTitre', textes: ['diffusionTexte', 'diffusionTexte2'] },
  { id: 'features', cle: 'sectionFeatures', sousTitre: 'featuresTitre', textes: ['featuresTexte', 'featuresTexte2'] },
];

export function sectionApresClic(ouverte: string | null, cliquee: string): string | null {
  return ouverte === cliquee ? null : cliquee;
}
