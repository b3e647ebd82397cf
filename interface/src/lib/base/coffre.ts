// The tokens record in the encrypted vault "twitch.hold": the vault password, the opened vault, the
// client "twitch_client" and the record "tokens", with one cached copy of the record. The chat core reads
// `access_token` and `login` from the same record: its keys and their order are a contract.
import { Coffre, dossier, invoke } from './hote';
import { traduire } from './textes';
import { notifierAttention } from './notifications';
import { texteErreur } from './utilitaires/texte-erreur';

export const FICHIER_COFFRE = 'twitch.hold';
export const CLIENT_COFFRE = 'twitch_client';
export const CLE_TOKENS = 'tokens';

/** The tokens record, its keys in this order (a rewrite keeps the order and any other key). */
export interface TokensTwitch {
  access_token: string;
  refresh_token: string;
  broadcaster_id: string;
  login: string;
  /** Seconds; stored and carried, read by no code. */
  expires_in: number;
  [cle: string]: unknown;
}

let motDePasse: Promise<string> | null = null;
let coffreOuvert: Promise<Coffre> | null = null;
let clientCoffre: Promise<Coffre> | null = null;
let cacheTokens: TokensTwitch | null = null;
let lectureEnCours: Promise<TokensTwitch | null> | null = null;

/** The vault password, asked of the core once. Never written anywhere, not even in part. */
export function obtenirCleCoffre(): Promise<string> {
  if (!motDePasse) {
    const demande = invoke('twitch_obtenir_cle_coffre').then((cle) => {
      console.info('[Twitch] Clé coffre récupérée');
      return cle;
    });
    motDePasse = demande;
    demande.catch(() => {
      if (motDePasse === demande) motDePasse = null;
    });
  }
  return motDePasse;
}

/** In the core's answer when the vault exists and the keyring has no key for it (none is made then). */
export const TEXTE_CLE_ABSENTE = 'CleCoffreAbsente';

/** Why a vault no longer opened, as far as the core could tell (its "BadFileKey" text gives it). */
export function raisonCoffreIllisible(texte: string): 'raisonSelAbsent' | 'raisonCle' | 'raisonEndommage' {
  if (texte.includes('sel du coffre absent')) return 'raisonSelAbsent';
  if (texte.includes('mot de passe incorrect')) return 'raisonCle';
  return 'raisonEndommage';
}

let cleAbsenteSignalee = false;
let remplacement: Promise<Coffre> | null = null;

/** The opened vault. Concurrent first calls share one opening (two would each replace the other's
 * copy in the host). A vault the password no longer opens is set aside by the core (kept, named in a
 * notice that stays) and an empty one takes its place. A vault whose key is missing from the keyring is
 * left as it is, the streamer told: only a write (`pourEcrire`, the streamer signing in again or giving
 * a secret anew) sets it aside and starts a new one. */
export async function ouvrirCoffre(pourEcrire = false): Promise<Coffre> {
  try {
    return await ouvertureCommune();
  } catch (erreur) {
    if (!pourEcrire || !texteErreur(erreur).includes(TEXTE_CLE_ABSENTE)) throw erreur;
    remplacement ??= remplacerCoffreSansCle().finally(() => (remplacement = null));
    return remplacement;
  }
}

function ouvertureCommune(): Promise<Coffre> {
  if (!coffreOuvert) {
    const ouverture = ouvrir();
    coffreOuvert = ouverture;
    ouverture.catch(() => {
      if (coffreOuvert === ouverture) coffreOuvert = null;
    });
  }
  return coffreOuvert;
}

async function ouvrir(): Promise<Coffre> {
  const dossierDonnees = await dossier('AppData');
  const chemin = `${dossierDonnees}/${FICHIER_COFFRE}`;
  let cle: string;
  try {
    cle = await obtenirCleCoffre();
  } catch (erreur) {
    if (texteErreur(erreur).includes(TEXTE_CLE_ABSENTE) && !cleAbsenteSignalee) {
      cleAbsenteSignalee = true;
      console.warn('[Twitch] Clé du coffre absente du trousseau : le coffre reste tel quel');
      notifierAttention(traduire('stockage.coffreCleAbsente', { chemin }), 0);
    }
    throw erreur;
  }
  console.info('[Twitch] Ouverture du coffre :', chemin);
  try {
    return await Coffre.charger(chemin, cle);
  } catch (erreur) {
    const texte = texteErreur(erreur);
    if (!texte.includes('BadFileKey')) throw erreur;
    console.warn('[Twitch] Coffre indéchiffrable (BadFileKey) : mis de côté');
    const garde = await invoke('twitch_reinitialiser_stronghold');
    cacheTokens = null;
    clientCoffre = null;
    const neuf = await Coffre.charger(chemin, cle);
    // The OBS password, the stream key and the community session lived there beside the Twitch tokens:
    // the streamer gives each of them again, and the old file waits under its new name.
    const raison = traduire(`stockage.${raisonCoffreIllisible(texte)}`);
    notifierAttention(traduire('stockage.coffreMisDeCote', { raison, chemin: garde ?? chemin }), 0);
    return neuf;
  }
}

async function remplacerCoffreSansCle(): Promise<Coffre> {
  const garde = await invoke('twitch_reinitialiser_stronghold');
  console.warn('[Twitch] Coffre sans clé mis de côté :', garde);
  // Without the old file the core makes a new key: asked anew.
  motDePasse = null;
  cacheTokens = null;
  clientCoffre = null;
  const coffre = await ouvertureCommune();
  if (garde) notifierAttention(traduire('stockage.coffreRemplace', { chemin: garde }), 0);
  return coffre;
}

/** The vault with the client "twitch_client" loaded (created when absent). The lookup's outcome, a
 * failure included, is kept until a vault reset; an opening that fails is not. A writer says so: a vault
 * without its key is then replaced (see `ouvrirCoffre`). */
export async function obtenirClientCoffre(pourEcrire = false): Promise<Coffre> {
  if (pourEcrire && !clientCoffre) await ouvrirCoffre(true);
  if (!clientCoffre) {
    let recherche: Promise<Coffre> | undefined;
    recherche = (async () => {
      let coffre: Coffre;
      try {
        coffre = await ouvrirCoffre();
      } catch (erreur) {
        if (clientCoffre === recherche) clientCoffre = null;
        throw erreur;
      }
      try {
        await coffre.chargerClient(CLIENT_COFFRE);
      } catch {
        await coffre.creerClient(CLIENT_COFFRE);
      }
      return coffre;
    })();
    clientCoffre = recherche;
  }
  return clientCoffre;
}

export async function sauverTokens(tokens: TokensTwitch): Promise<void> {
  console.info('[Twitch] sauverTokens — début');
  const coffre = await obtenirClientCoffre(true);
  await coffre.ecrireEnregistrement(CLIENT_COFFRE, CLE_TOKENS, new TextEncoder().encode(JSON.stringify(tokens)));
  await coffre.enregistrer();
  cacheTokens = tokens;
  console.info('[Twitch] sauverTokens — tokens enregistrés, coffre écrit sur le disque');
}

function lireEnregistrement(octets: Uint8Array): TokensTwitch {
  let valeur: unknown;
  try {
    valeur = JSON.parse(new TextDecoder().decode(octets));
  } catch {
    // The parser's own message may quote the record: a fixed text instead.
    throw 'enregistrement "tokens" illisible';
  }
  if (typeof valeur !== 'object' || valeur === null || Array.isArray(valeur)) throw 'enregistrement "tokens" illisible';
  return valeur as TokensTwitch;
}

/** The tokens record, or null (none, or the vault could not be read). Concurrent calls share one read;
 * a null outcome is not kept. */
export function chargerTokens(): Promise<TokensTwitch | null> {
  if (cacheTokens) return Promise.resolve(cacheTokens);
  if (lectureEnCours) return lectureEnCours;
  let lecture: Promise<TokensTwitch | null> | undefined;
  lecture = (async (): Promise<TokensTwitch | null> => {
    try {
      console.info('[Twitch] chargerTokens — lecture du coffre');
      const coffre = await obtenirClientCoffre();
      console.info('[Twitch] chargerTokens — client obtenu');
      const octets = await coffre.lireEnregistrement(CLIENT_COFFRE, CLE_TOKENS);
      if (!octets) {
        console.info('[Twitch] chargerTokens — aucune donnée pour la clé', CLE_TOKENS);
        return null;
      }
      const tokens = lireEnregistrement(octets);
      // A write that ended during this read holds the newer record.
      cacheTokens ??= tokens;
      console.info('[Twitch] chargerTokens — tokens trouvés:', tokens.login);
      return cacheTokens;
    } catch (erreur) {
      console.error('[Twitch] chargerTokens — ÉCHEC:', texteErreur(erreur));
      return null;
    } finally {
      if (lectureEnCours === lecture) lectureEnCours = null;
    }
  })();
  lectureEnCours = lecture;
  return lecture;
}

/** The record as last read or written, without reading the vault. */
export function tokensEnCache(): TokensTwitch | null {
  return cacheTokens;
}

/** Removes the record and saves the vault: null once done, else the failure's text. A failed save puts
 * the record back in the host's copy, so that what the page reads matches the file. */
export async function effacerTokens(): Promise<string | null> {
  try {
    const coffre = await obtenirClientCoffre();
    const retire = await coffre.supprimerEnregistrement(CLIENT_COFFRE, CLE_TOKENS);
    try {
      await coffre.enregistrer();
    } catch (erreur) {
      if (retire) await coffre.ecrireEnregistrement(CLIENT_COFFRE, CLE_TOKENS, retire).catch(() => {});
      throw erreur;
    }
    return null;
  } catch (erreur) {
    const texte = texteErreur(erreur);
    console.warn('[Twitch] effacerTokens — erreur (ignorée):', texte);
    return texte;
  } finally {
    cacheTokens = null;
  }
}
