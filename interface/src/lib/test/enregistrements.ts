// Whole records of the core, for the answers and events tests give the page: every key the core always
// sends is there, with a plain value, and a test names only what it looks at. A test cannot thus answer
// or deliver a shape the core never produces.
import type {
  AvatarChat,
  ChannelInfo,
  ClipTwitch,
  ConfigWebsocket,
  EtatConnexionObs,
  Follower,
  InfosUtilisateur,
  MessageChat,
  PresenceChat,
  RecordChange,
  ReglageAsl,
  ReponseToken,
  StreamChange,
  StreamInfo,
  Subscription,
} from '../base/hote';

export const configWebsocket = (c: Partial<ConfigWebsocket> = {}): ConfigWebsocket => ({
  port: 4455,
  serverSecret: null,
  authActive: false,
  source: 'standard',
  urlSuggeree: 'ws://127.0.0.1:4455',
  ...c,
});

/** What the core answers when it finds no OBS settings on the machine. */
export const configWebsocketIntrouvable = (): ConfigWebsocket =>
  configWebsocket({ port: null, source: 'introuvable', urlSuggeree: 'ws://127.0.0.1:4455' });

export const etatConnexionObs = (etat: EtatConnexionObs['etat'], erreur: string | null = null): EtatConnexionObs => ({ etat, erreur });

export const streamChange = (c: Partial<StreamChange> = {}): StreamChange => ({ actif: false, duree: 0, etat: '', octets: 0, ...c });

export const recordChange = (c: Partial<RecordChange> = {}): RecordChange => ({
  actif: false,
  chemin: '',
  duree: 0,
  etat: '',
  octets: 0,
  ...c,
});

export const streamInfo = (c: Partial<StreamInfo> = {}): StreamInfo => ({
  id: 's1',
  user_id: '424242',
  user_login: 'streamer',
  user_name: 'Streamer',
  game_id: '',
  game_name: '',
  type: 'live',
  title: '',
  viewer_count: 0,
  started_at: '2024-01-01T00:00:00Z',
  language: 'fr',
  ...c,
});

export const follower = (c: Partial<Follower> = {}): Follower => ({
  user_id: '1',
  user_login: 'viewer',
  user_name: 'Viewer',
  followed_at: '2024-01-01T00:00:00Z',
  ...c,
});

export const subscription = (c: Partial<Subscription> = {}): Subscription => ({
  broadcaster_id: '424242',
  broadcaster_login: 'streamer',
  broadcaster_name: 'Streamer',
  is_gift: false,
  plan_name: 'Channel Subscription',
  tier: '1000',
  user_id: '1',
  user_login: 'viewer',
  user_name: 'Viewer',
  ...c,
});

export const infosUtilisateur = (c: Partial<InfosUtilisateur> = {}): InfosUtilisateur => ({
  id: '1',
  login: 'viewer',
  display_name: 'Viewer',
  description: '',
  profile_image_url: '',
  offline_image_url: '',
  view_count: 0,
  created_at: '2020-01-01T00:00:00Z',
  broadcaster_type: '',
  ...c,
});

export const clipTwitch = (c: Partial<ClipTwitch> = {}): ClipTwitch => ({
  id: 'clip1',
  url: 'https://clips.twitch.tv/clip1',
  title: 'Clip',
  duration: 30,
  thumbnail_url: 'https://clips-media-assets2.twitch.tv/clip1-preview-480x272.jpg',
  created_at: '2024-01-01T00:00:00Z',
  ...c,
});

export const channelInfo = (c: Partial<ChannelInfo> = {}): ChannelInfo => ({
  broadcaster_id: '424242',
  broadcaster_login: 'streamer',
  broadcaster_name: 'Streamer',
  game_id: '',
  game_name: '',
  title: '',
  broadcaster_language: 'fr',
  tags: [],
  ...c,
});

export const reponseToken = (c: Partial<ReponseToken> = {}): ReponseToken => ({
  access_token: 'acces',
  refresh_token: 'rafraichissement',
  expires_in: 14400,
  ...c,
});

export const messageChat = (c: Partial<MessageChat> = {}): MessageChat => ({
  plateforme: 'twitch',
  id: 'm1',
  user_id: 'u1',
  login: 'viewer',
  display_name: 'Viewer',
  couleur: '',
  texte: '',
  badges: [],
  emotes: [],
  timestamp: 1,
  ...c,
});

export const presenceChat = (c: Partial<PresenceChat> = {}): PresenceChat => ({
  plateforme: 'twitch',
  user_id: 'u1',
  login: 'viewer',
  display_name: 'Viewer',
  timestamp: 1,
  ...c,
});

export const avatarChat = (user_id: string, avatar_url: string): AvatarChat => ({ plateforme: 'twitch', user_id, avatar_url });

export const reglageAsl = (c: Partial<ReglageAsl> = {}): ReglageAsl => ({ id: 'start', label: '', value: false, parent: null, ...c });
