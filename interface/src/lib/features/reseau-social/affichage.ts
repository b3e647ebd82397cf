// What the social card computes for display: form checks, pictures, colours, initials, a search result's
// relation, and the avatar's 200×200 JPEG. Pictures come only from https or inline image data: a name or
// an address the service hands over never reaches the page as markup or as another kind of address.
import type { DemandeAmi, ProfilUser } from './store';

export const COULEUR_DEFAUT = '#8b5cf6';
export const TAILLE_MAX_FICHIER = 5 * 1024 * 1024;

/** The form's error, or null when it may be sent. */
export function verifierFormulaire(username: string, password: string): string | null {
  if (!username || !password) return 'Veuillez remplir tous les champs';
  if (password.length < 6) return 'Mot de passe : minimum 6 caractères';
  return null;
}

/** A picture address the page will load: https, or an inline image. */
export function adresseImageSure(adresse: unknown): string | null {
  if (typeof adresse !== 'string' || !adresse) return null;
  if (/^data:image\//i.test(adresse)) return adresse;
  try {
    return new URL(adresse).protocol === 'https:' ? adresse : null;
  } catch {
    return null;
  }
}

export const imageDe = (p: ProfilUser | null | undefined) => adresseImageSure(p?.avatarUrl);

export const couleurDe = (p: ProfilUser | null | undefined) => p?.couleurAccent ?? COULEUR_DEFAUT;

export const initiale = (nom: string | null | undefined) => (nom ? [...nom][0].toUpperCase() : '?');

export type Relation = 'ami' | 'envoyee' | 'recue' | null;

export function relation(user: ProfilUser, amis: ProfilUser[], envoyees: DemandeAmi[], recues: DemandeAmi[]): Relation {
  if (amis.some((a) => a.id === user.id)) return 'ami';
  if (envoyees.some((d) => d.toUserId === user.id)) return 'envoyee';
  if (recues.some((d) => d.fromUserId === user.id)) return 'recue';
  return null;
}

/**
 * The picture as a 200×200 JPEG at quality 0.85, in Base64 (without the data-URL prefix): scaled to
 * cover the square and cut evenly on both sides. Self-contained, so that it also runs as it is in a
 * browser page.
 */
export async function recadrerAvatar(fichier: Blob, document_: Document = document): Promise<string> {
  const cote = 200;
  const adresse = await new Promise<string>((fin, echec) => {
    const lecteur = new FileReader();
    lecteur.onload = () => fin(String(lecteur.result));
    lecteur.onerror = () => echec(new Error('Lecture fichier échouée'));
    lecteur.readAsDataURL(fichier);
  });
  const image = await new Promise<HTMLImageElement>((fin, echec) => {
    const i = new Image();
    i.onload = () => fin(i);
    i.onerror = () => echec(new Error('Image invalide'));
    i.src = adresse;
  });
  const toile = document_.createElement('canvas');
  toile.width = cote;
  toile.height = cote;
  const ctx = toile.getContext('2d');
  if (!ctx) throw new Error('Image invalide');
  const largeur = image.naturalWidth || image.width;
  const hauteur = image.naturalHeight || image.height;
  const echelle = Math.max(cote / largeur, cote / hauteur);
  ctx.drawImage(image, (cote - largeur * echelle) / 2, (cote - hauteur * echelle) / 2, largeur * echelle, hauteur * echelle);
  const url = toile.toDataURL('image/jpeg', 0.85);
  return url.slice(url.indexOf(',') + 1);
}
