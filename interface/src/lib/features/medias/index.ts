// The medias feature as the features after it see it.
export { default as MiniLecteurMedia } from './MiniLecteurMedia.svelte';
export { importerVideoTransition, nomDeChemin } from './import-media';
export { type Chercher, mediasIntrouvables } from './presence';
export { construireUrlMedia, urlBaseMedias } from './store';
export { adresseVideoPage } from './video-page';
