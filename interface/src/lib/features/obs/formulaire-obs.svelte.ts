// The OBS connection form shared by the connection card and the welcome modal's block: its fields, the
// detection of OBS's own settings, the connection (one at a time, settings saved first) and the
// rebuilding of the program's OBS scene. Each owner keeps one for as long as it is shown.
import { invoke } from '../../base/hote';
import { traduire } from '../../base/textes';
import { notifierInfo, notifierSucces } from '../../base/notifications';
import { autoConnecter, connecterOBSAvecConfig } from './connexion';
import { recupererMdpOBSAuto, type ConfigObsDetectee } from './connexion-utils';
import { URL_OBS_DEFAUT, etatConnexion } from './etat';
import { autoConfigurerOBS } from './scenes';
import { get } from 'svelte/store';

export class FormulaireObs {
  url = $state(URL_OBS_DEFAUT);
  motDePasse = $state('');
  /** Where the last detection found OBS's settings, for the banner. */
  detectee = $state<{ source: string; authActive: boolean } | null>(null);
  /** A connection request of this form is being sent. */
  connexion = $state(false);
  recreation = $state(false);
  /** What the last rebuilding started here did. */
  actions = $state<string[]>([]);

  /** Reads OBS's settings into the fields; its password only when non-empty and, with `gardeMotDePasse`,
   * only into an empty field. Answers what was found. */
  async detecter(gardeMotDePasse = false): Promise<ConfigObsDetectee | null> {
    const config = await recupererMdpOBSAuto();
    if (!config) {
      this.detectee = null;
      return null;
    }
    this.detectee = { source: config.source, authActive: config.authActive };
    this.url = config.url;
    if (config.motDePasse && !(gardeMotDePasse && this.motDePasse !== '')) this.motDePasse = config.motDePasse;
    return config;
  }

  async connecter(): Promise<void> {
    if (this.connexion) return;
    this.connexion = true;
    try {
      await connecterOBSAvecConfig(this.url, this.motDePasse);
    } finally {
      this.connexion = false;
    }
  }

  async recreer(): Promise<void> {
    if (this.recreation) return;
    this.recreation = true;
    this.actions = [];
    try {
      this.actions = (await autoConfigurerOBS())?.actions ?? [];
    } finally {
      this.recreation = false;
    }
  }
}

export const cleModeObs = (source: string) => (source === 'portable' ? 'panelConnexions.modePortable' : 'panelConnexions.modeStandard');

/** A card's detection: the form filled from OBS's settings, and a notification saying what was found. */
export async function detecterEtAnnoncer(formulaire: FormulaireObs): Promise<void> {
  const config = await formulaire.detecter();
  if (!config) notifierInfo(traduire('panelConnexions.notifObsNonDetecte'));
  else if (config.motDePasse) notifierSucces(traduire('panelConnexions.notifConfigObsTrouvee', { mode: traduire(cleModeObs(config.source)) }));
  else notifierInfo(traduire('panelConnexions.notifConfigObsSansAuth'));
}

/** A card's refresh: OBS connected again when it is not, then the broadcast reloaded; a failure of the
 * latter is only logged, under the card's tag. */
export async function rafraichirObsEtDiffusion(etiquette: string): Promise<void> {
  notifierInfo(traduire('panelConnexions.notifRafraichissement'));
  if (get(etatConnexion) !== 'connecte') await autoConnecter();
  try {
    await invoke('diffusion_rafraichir');
  } catch (e) {
    console.warn(`${etiquette} Rafraîchissement diffusion échoué :`, e);
  }
}
