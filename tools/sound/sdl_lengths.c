/* Prints how many sample frames SDL2_mixer decodes from each sound file, as a chunk and as music,
 * so a loop's length can be checked against what the game's mixer really plays. */
#include <SDL.h>
#include <SDL_mixer.h>
#include <stdio.h>

int main(int argc, char** argv) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    fprintf(stderr, "cannot open audio: %s\n", SDL_GetError());
    return 1;
  }
  Mix_Init(MIX_INIT_MP3);
  int bad = 0;
  for (int i = 1; i < argc; ++i) {
    Mix_Chunk* c = Mix_LoadWAV(argv[i]);
    Mix_Music* m = Mix_LoadMUS(argv[i]);
    if (!c || !m) ++bad;
    printf("%s: chunk %u frames, music %.6f s\n", argv[i], c ? c->alen / 4 : 0, m ? Mix_MusicDuration(m) : -1.0);
    if (c) Mix_FreeChunk(c);
    if (m) Mix_FreeMusic(m);
  }
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
  return bad ? 1 : 0;
}
