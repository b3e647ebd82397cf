// Every part of the page's texts, each kept beside the code that shows it, in the order the text lookup
// merges them (`installerTextes`, at each document's start and before each test file).
import type { TextesPartie } from './lib/base/textes';
import { textes as communs } from './lib/base/textes-communs';
import { textes as preferences } from './lib/features/preferences/textes';
import { textes as orchestration } from './lib/orchestration/textes';
import { textes as cadre } from './lib/vues/cadre/textes';
import { textes as cartes } from './lib/vues/cartes/textes';
import { textes as canvas } from './lib/vues/canvas/textes';
import { textes as widgets } from './lib/vues/widgets/textes';
import { textes as overlays } from './lib/vues/overlays/textes';
import { textes as bienvenue } from './lib/features/bienvenue/textes';
import { textes as streaming } from './lib/features/streaming/textes';
import { textes as obs } from './lib/features/obs/textes';
import { textes as connexions } from './lib/features/connexions/textes';
import { textes as scenes } from './lib/features/scenes/textes';
import { textes as chat } from './lib/features/chat/textes';
import { textes as interactionsViewer } from './lib/features/interactions-viewer/textes';
import { textes as diagnostic } from './lib/features/diagnostic/textes';
import { textes as raccourcis } from './lib/features/raccourcis/textes';
import { textes as objectifs } from './lib/features/objectifs/textes';
import { textes as communaute } from './lib/features/communaute/textes';
import { textes as planning } from './lib/features/planning/textes';
import { textes as presentation } from './lib/features/presentation/textes';
import { textes as ecranAttente } from './lib/features/ecran-attente/textes';
import { textes as musique } from './lib/features/musique/textes';
import { textes as padNumerique } from './lib/features/pad-numerique/textes';
import { textes as justChatting } from './lib/features/just-chatting/textes';
import { textes as wallpaper } from './lib/features/wallpaper/textes';
import { textes as transitions } from './lib/features/transitions/textes';
import { textes as miseEnForme } from './lib/features/mise-en-forme/textes';
import { textes as speedrun } from './lib/features/speedrun/textes';
import { textes as cadres } from './lib/features/cadres/textes';
import { textes as lancementApplications } from './lib/features/lancement-applications/textes';
import { textes as medias } from './lib/features/medias/textes';
import { textes as twitch } from './lib/features/twitch/textes';
import { textes as reseauSocial } from './lib/features/reseau-social/textes';

export const TEXTES: readonly TextesPartie[] = [
  communs, preferences, orchestration, cadre, cartes, canvas, widgets, overlays, bienvenue, streaming, obs,
  connexions, scenes, chat, interactionsViewer, diagnostic, raccourcis, objectifs, communaute, planning,
  presentation, ecranAttente, musique, padNumerique, justChatting, wallpaper, transitions, miseEnForme,
  speedrun, cadres, lancementApplications, medias, twitch, reseauSocial,
];
