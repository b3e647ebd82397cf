// The streaming account the streaming card writes into OBS: the channel name and the ingest server in
// the settings file ("compte_twitch"), the stream key in the vault ("cle_stream"), never in the file.
import { writable } from 'svelte/store';
import { ouvrirParametres } from '../../base/parametres-ui';
import { ENREGISTREMENT_CLE_STREAM, ecrireSecret, lireSecret } from './coffre-obs';

export interface CompteStreaming {
  plateforme: 'twitch';
  nomChaine: string;
  cleStream: string;
  serveur: string;
}

export const CLE_COMPTE = 'compte_twitch';
export const SERVEUR_AUTO = 'auto';

const compteVide = (): CompteStreaming => ({ plateforme: 'twitch', nomChaine: '', cleStream: '', serveur: SERVEUR_AUTO });

export const compteTwitch = writable<CompteStreaming>(compteVide());

const texte = (v: unknown): string => (typeof v === 'string' ? v : '');

/** The saved account. A stream key an earlier version kept in the settings record is moved into the
 * vault, and leaves the file only once the vault holds it. */
export async function chargerCompteStreaming(): Promise<CompteStreaming> {
  try {
    const fichier = await ouvrirParametres();
    const brut = await fichier.get(CLE_COMPTE);
    const enregistre = typeof brut === 'object' && brut !== null ? (brut as Record<string, unknown>) : {};
    let cle: string | null = null;
    try {
      cle = await lireSecret(ENREGISTREMENT_CLE_STREAM);
    } catch (erreur) {
      console.warn('[Comptes] Chargement compte Twitch échoué:', erreur);
    }
    const ancienne = texte(enregistre.cleStream);
    if (!cle && ancienne !== '') {
      cle = ancienne;
      try {
        await ecrireSecret(ENREGISTREMENT_CLE_STREAM, ancienne);
        const sansCle = { ...enregistre };
        delete sansCle.cleStream;
        await fichier.set(CLE_COMPTE, sansCle);
        await fichier.save();
      } catch (erreur) {
        console.warn('[Comptes] Clé de stream non déplacée dans le coffre (gardée dans qiv-config.dat) :', erreur);
      }
    }
    const compte: CompteStreaming = {
      plateforme: 'twitch',
      nomChaine: texte(enregistre.nomChaine),
      cleStream: cle ?? '',
      serveur: texte(enregistre.serveur) || SERVEUR_AUTO,
    };
    compteTwitch.set(compte);
    return compte;
  } catch (erreur) {
    console.warn('[Comptes] Chargement compte Twitch échoué:', erreur);
    return compteVide();
  }
}

/** Saves the account; a failure is logged (never with the key) and answered as false. */
export async function sauvegarderCompteStreaming(nomChaine: string, cleStream: string, serveur: string): Promise<boolean> {
  try {
    // The vault first: the record written to the file drops any clear copy of an earlier version.
    await ecrireSecret(ENREGISTREMENT_CLE_STREAM, cleStream);
    const fichier = await ouvrirParametres();
    await fichier.set(CLE_COMPTE, { nomChaine, serveur });
    await fichier.save();
    compteTwitch.set({ plateforme: 'twitch', nomChaine, cleStream, serveur });
    return true;
  } catch (erreur) {
    console.error('[Comptes] Sauvegarde compte Twitch échouée:', String(erreur));
    return false;
  }
}
