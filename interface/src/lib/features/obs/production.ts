// OBS's production controls for the cards: stream and recording (start, stop, pause, resume, status),
// the stream service settings, the recording folder, the current profile's settings and the profiles.
// An action answers true or the core's error text, a reader the value or null; none throws. After a
// successful start, stop, pause or resume the status is read again a few times, whether or not the card
// that asked is still open.
import { get } from 'svelte/store';
import { invoquer, type ArgumentsDe, type ConfigStream, type ListeProfils, type NomCommande, type ReponseDe } from '../../base/hote';
import {
  profilActif,
  profils,
  recordActif,
  recordDuree,
  recordOctets,
  recordPause,
  streamActif,
  streamCongestion,
  streamDuree,
  streamOctets,
  streamReconnect,
} from './etat';

export type ResultatAction = true | string;

/** Delays of the status reads after an action; a stop is followed a third time, once OBS has wound down. */
export const RELECTURES_MS = [300, 1000] as const;
export const RELECTURES_ARRET_MS = [300, 1000, 2000] as const;

async function agir<C extends NomCommande>(
  commande: C,
  args: ArgumentsDe<C>,
  prefixe: string,
  relectures: readonly number[] = [],
  relire?: () => Promise<void>,
): Promise<ResultatAction> {
  try {
    await invoquer(commande, args);
  } catch (erreur) {
    console.error(prefixe, erreur);
    return String(erreur);
  }
  for (const delai of relectures) setTimeout(() => void relire?.(), delai);
  return true;
}

async function lire<C extends NomCommande>(commande: C, args: ArgumentsDe<C>, prefixe: string): Promise<ReponseDe<C> | null> {
  try {
    return await invoquer(commande, args);
  } catch (erreur) {
    console.error(prefixe, erreur);
    return null;
  }
}

// ---------------------------------------------------------------------------------------------------
// Stream.

export async function rafraichirStatutStream(): Promise<void> {
  const statut = await lire('obs_statut_stream', {}, '[OBS] Erreur statut stream:');
  if (!statut) return;
  streamActif.set(statut.actif);
  streamDuree.set(statut.duree);
  streamOctets.set(statut.octets);
  streamCongestion.set(statut.congestion);
  streamReconnect.set(statut.reconnect);
}

export function demarrerStream(): Promise<ResultatAction> {
  return agir('obs_start_stream', {}, '[OBS] Erreur démarrage stream:', RELECTURES_MS, rafraichirStatutStream);
}

export function arreterStream(): Promise<ResultatAction> {
  return agir('obs_stop_stream', {}, '[OBS] Erreur arrêt stream:', RELECTURES_ARRET_MS, rafraichirStatutStream);
}

export type { ConfigStream } from '../../base/hote';

export function lireConfigStream(): Promise<ConfigStream | null> {
  return lire('obs_lire_config_stream', {}, '[OBS] Erreur lecture config stream:');
}

export function ecrireConfigStream(typeService: string, parametres: Record<string, unknown>): Promise<ResultatAction> {
  return agir('obs_ecrire_config_stream', { typeService, parametres }, '[OBS] Erreur écriture config stream:');
}

// ---------------------------------------------------------------------------------------------------
// Recording.

export async function rafraichirStatutRecord(): Promise<void> {
  const statut = await lire('obs_statut_record', {}, '[OBS] Erreur statut record:');
  if (!statut) return;
  recordActif.set(statut.actif);
  recordDuree.set(statut.duree);
  recordOctets.set(statut.octets);
  recordPause.set(statut.pause);
}

export function demarrerRecord(): Promise<ResultatAction> {
  return agir('obs_start_record', {}, '[OBS] Erreur démarrage record:', RELECTURES_MS, rafraichirStatutRecord);
}

export function arreterRecord(): Promise<ResultatAction> {
  return agir('obs_stop_record', {}, '[OBS] Erreur arrêt record:', RELECTURES_ARRET_MS, rafraichirStatutRecord);
}

export function pauseRecord(): Promise<ResultatAction> {
  return agir('obs_pause_record', {}, '[OBS] Erreur pause record:', RELECTURES_MS, rafraichirStatutRecord);
}

export function reprendreRecord(): Promise<ResultatAction> {
  return agir('obs_reprendre_record', {}, '[OBS] Erreur reprise record:', RELECTURES_MS, rafraichirStatutRecord);
}

export function lireDossierRecord(): Promise<string | null> {
  return lire('obs_lire_dossier_record', {}, '[OBS] Erreur lecture dossier record:');
}

export function definirDossierRecord(dossier: string): Promise<ResultatAction> {
  return agir('obs_definir_dossier_record', { dossier }, '[OBS] Erreur définition dossier record:');
}

export function lireParametreProfil(categorie: string, nom: string): Promise<string | null> {
  return lire('obs_lire_parametre_profil', { categorie, nom }, `[OBS] Erreur lecture paramètre ${categorie}.${nom}:`);
}

export function ecrireParametreProfil(categorie: string, nom: string, valeur: string): Promise<ResultatAction> {
  return agir(
    'obs_ecrire_parametre_profil',
    { categorie, nom, valeur },
    `[OBS] Erreur écriture paramètre ${categorie}.${nom}:`,
  );
}

// ---------------------------------------------------------------------------------------------------
// Profiles.

export async function rafraichirProfils(): Promise<ListeProfils | null> {
  const liste = await lire('obs_lister_profils', {}, '[OBS] Erreur listage profils:');
  if (!liste) return null;
  profils.set(liste.profils ?? []);
  profilActif.set(liste.profilActif || null);
  return liste;
}

export async function changerProfil(nom: string): Promise<ResultatAction> {
  if (nom === get(profilActif)) return true;
  const resultat = await agir('obs_changer_profil', { nomProfil: nom }, `[OBS] Erreur changement profil '${nom}':`);
  if (resultat === true) profilActif.set(nom);
  return resultat;
}

export async function creerProfil(nom: string): Promise<ResultatAction> {
  const resultat = await agir('obs_creer_profil', { nomProfil: nom }, `[OBS] Erreur création profil '${nom}':`);
  if (resultat === true) await rafraichirProfils();
  return resultat;
}

export async function supprimerProfil(nom: string): Promise<ResultatAction> {
  const resultat = await agir('obs_supprimer_profil', { nomProfil: nom }, `[OBS] Erreur suppression profil '${nom}':`);
  if (resultat === true) await rafraichirProfils();
  return resultat;
}
