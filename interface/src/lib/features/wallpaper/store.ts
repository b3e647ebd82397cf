// The wallpaper card's search on Openverse: the results page, its thumbnails, and a click that downloads
// a picture into the active scene's background or into the selected widget.
import { derived, get, writable } from 'svelte/store';
import { invoke, type ImageOpenverse } from '../../base/hote';
import { notifierErreur, notifierSucces } from '../../base/notifications';
import { mettreAJourWidget, scenesStore, transformerScene, type ReferenceMedia, type Widget } from '../scenes';

export type { ImageOpenverse };

export interface EtatRechercheWallpaper {
  resultats: ImageOpenverse[];
  chargement: boolean;
  erreur: string | null;
  page: number;
  total: number;
  pageCount: number;
  telechargementEnCours: string | null;
}

const initial = (): EtatRechercheWallpaper => ({
  resultats: [],
  chargement: false,
  erreur: null,
  page: 1,
  total: 0,
  pageCount: 0,
  telechargementEnCours: null,
});

const etat = writable<EtatRechercheWallpaper>(initial());
export const resultats = derived(etat, (e) => e.resultats);
export const chargement = derived(etat, (e) => e.chargement);
export const erreur = derived(etat, (e) => e.erreur);
export const page = derived(etat, (e) => e.page);
export const pageCount = derived(etat, (e) => e.pageCount);
export const telechargementEnCours = derived(etat, (e) => e.telechargementEnCours);
export const thumbnails = writable<Record<string, string>>({});

export const DELAI_RECHERCHE_MS = 500;
let minuterie: ReturnType<typeof setTimeout> | null = null;
// Only the latest search may fill the grid: a slow older reply, or its thumbnails, would otherwise
// replace what the streamer asked for last.
let numeroRecherche = 0;

const changer = (champs: Partial<EtatRechercheWallpaper>) => etat.update((e) => ({ ...e, ...champs }));
const texte = (e: unknown) => (typeof e === 'string' ? e : String(e));

interface PageResultats {
  resultats?: ImageOpenverse[];
  total?: number;
  pageCount?: number;
}

export async function rechercher(requete: string, numeroPage = 1): Promise<void> {
  const numero = ++numeroRecherche;
  const q = requete.trim();
  if (q === '') {
    changer({ resultats: [], erreur: null, total: 0, pageCount: 0 });
    return;
  }
  changer({ chargement: true, erreur: null });
  try {
    const reponse = await invoke('rechercher_images_openverse', { requete: q, page: numeroPage });
    if (numero !== numeroRecherche) return;
    const liste = reponse.resultats;
    changer({
      resultats: liste,
      total: reponse.total,
      pageCount: reponse.pageCount,
      page: numeroPage,
      chargement: false,
      erreur: null,
    });
    void chargerThumbnails(liste, numero);
  } catch (e) {
    if (numero !== numeroRecherche) return;
    console.error('[Wallpaper] Erreur recherche :', e);
    changer({ chargement: false, erreur: texte(e), resultats: [] });
  }
}

export function planifierRecherche(requete: string): void {
  if (minuterie) clearTimeout(minuterie);
  minuterie = setTimeout(() => {
    minuterie = null;
    void rechercher(requete, 1);
  }, DELAI_RECHERCHE_MS);
}

export async function chargerThumbnails(liste: ImageOpenverse[], numero = numeroRecherche): Promise<void> {
  thumbnails.set({});
  await Promise.allSettled(
    liste
      .filter((image) => image.url)
      .map(async (image) => {
        try {
          const uri = await invoke('proxy_thumbnail_openverse', { url: image.url });
          if (numero === numeroRecherche) thumbnails.update((t) => ({ ...t, [image.id]: uri }));
        } catch (e) {
          console.debug(`[Wallpaper] Thumbnail échoué pour ${image.id}:`, e);
        }
      }),
  );
}

async function telecharger(image: ImageOpenverse, appliquer: (fichier: string) => void, succes: string): Promise<void> {
  changer({ telechargementEnCours: image.id });
  try {
    const fichier = await invoke('telecharger_image_openverse', {
      url: image.url,
      nomFichier: image.titre || 'wallpaper',
    });
    appliquer(fichier);
    notifierSucces(succes, 3000);
  } catch (e) {
    console.error('[Wallpaper] Erreur téléchargement :', e);
    notifierErreur(typeof e === 'string' ? e : "Impossible de télécharger l'image", 6000);
  } finally {
    changer({ telechargementEnCours: null });
  }
}

export function fondDepuisImage(image: ImageOpenverse, fichier: string): ReferenceMedia {
  return {
    kind: 'image',
    cheminAbsolu: fichier,
    nomFichier: image.titre || 'wallpaper',
    licence: image.licence || '',
    licenceVersion: image.licence_version || '',
    licenceUrl: image.licence_url || '',
    auteur: image.createur || '',
    auteurUrl: image.createur_url || '',
    attribution: image.attribution || '',
    pageSource: image.page_source || '',
  };
}

export async function appliquerAuFond(image: ImageOpenverse): Promise<void> {
  if (!image.url) return;
  await telecharger(
    image,
    (fichier) => {
      const fond = fondDepuisImage(image, fichier);
      transformerScene(get(scenesStore).sceneActiveId, (s) => ({
        ...s,
        fond,
        transformationsFond: { ...(s.transformationsFond ?? {}), alignement: 'fit-screen' },
      }));
    },
    'Wallpaper appliqué au fond',
  );
}

export async function appliquerAuWidget(image: ImageOpenverse, widget: Widget | null): Promise<void> {
  if (!image.url || !widget) return;
  await telecharger(
    image,
    (fichier) =>
      mettreAJourWidget(widget.id, {
        type: 'media',
        titre: image.titre || 'Wallpaper',
        contenu: {
          kind: 'image',
          cheminAbsolu: fichier,
          nomFichier: image.titre || 'wallpaper',
          boucle: true,
          muet: true,
          volume: 1,
        },
      }),
    'Wallpaper appliqué au widget',
  );
}

export function reinitialiser(): void {
  if (minuterie) clearTimeout(minuterie);
  minuterie = null;
  numeroRecherche++;
  etat.set(initial());
  thumbnails.set({});
}
