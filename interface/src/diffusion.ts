import { mount } from 'svelte';
import Diffusion from './Diffusion.svelte';
import './lib/base/styles';

const cible = document.getElementById('app');
if (!cible) throw new Error('#app introuvable');
export default mount(Diffusion, { target: cible });
