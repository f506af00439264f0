-- The course database of the solution registration program: students, subjects and enrolment,
-- meetings, tasks and the tasks active at a meeting, solutions and their files. Run as the
-- owner of the course schema (the teacher's account). Students reach their own rows only, through
-- the views at the end, with the privileges of the role ZEDUREDURAR_ODUZ.

create table studenci (
  st_login     varchar2(30) constraint studenci_pk primary key,
  st_imie      varchar2(40) not null,
  st_nazwisko  varchar2(60) not null,
  st_indeks    varchar2(10) constraint studenci_indeks_uk unique
);

create table przedmioty (
  pr_id      number(10) constraint przedmioty_pk primary key,
  pr_nazwa   varchar2(100) not null,
  pr_symbol  varchar2(20) not null constraint przedmioty_symbol_uk unique,
  pr_rok     number(4) not null,
  pr_semestr varchar2(10) not null
             constraint przedmioty_semestr_ck check (pr_semestr in ('zimowy', 'letni'))
);

create table zapisy (
  zap_st_login varchar2(30) not null constraint zapisy_student_fk references studenci,
  zap_pr_id    number(10) not null constraint zapisy_przedmiot_fk references przedmioty,
  constraint zapisy_pk primary key (zap_st_login, zap_pr_id)
);

-- Hours are hhmm integers: 1015 is 10:15.
create table zajecia (
  za_id      number(10) constraint zajecia_pk primary key,
  za_pr_id   number(10) not null constraint zajecia_przedmiot_fk references przedmioty,
  za_data    date not null,
  za_od_godz number(4) not null,
  za_do_godz number(4) not null,
  constraint zajecia_godziny_ck check (za_od_godz between 0 and 2359 and mod(za_od_godz, 100) < 60
                                       and za_do_godz between 0 and 2359
                                       and mod(za_do_godz, 100) < 60 and za_od_godz < za_do_godz)
);

-- Task texts are RTF.
create table zadania (
  zad_id    number(10) constraint zadania_pk primary key,
  zad_pr_id number(10) not null constraint zadania_przedmiot_fk references przedmioty,
  zad_tytul varchar2(200) not null,
  zad_tresc clob
);

create table zadania_zajec (
  zz_zad_id number(10) not null constraint zadania_zajec_zadanie_fk references zadania,
  zz_za_id  number(10) not null constraint zadania_zajec_zajecia_fk references zajecia,
  constraint zadania_zajec_pk primary key (zz_zad_id, zz_za_id)
);

-- A solution's task symbol is unique per student, so its files never travel between meetings.
create table rozwiazania_studentow (
  roz_st_login varchar2(30) default user not null
               constraint rozwiazania_student_fk references studenci,
  roz_zadanie  varchar2(15) not null,
  roz_tresc    varchar2(250),
  roz_wynik    clob,
  roz_pr_id    number(10) not null constraint rozwiazania_przedmiot_fk references przedmioty,
  roz_za_id    number(10) not null constraint rozwiazania_zajecia_fk references zajecia,
  roz_zad_id   number(10) constraint rozwiazania_zadanie_fk references zadania,
  constraint rozwiazania_pk primary key (roz_st_login, roz_zadanie)
);

create table pliki_rozwiazan_studentow (
  plr_st_login    varchar2(30) default user not null,
  plr_roz_zadanie varchar2(15) not null,
  plr_nazwa_pliku varchar2(100) not null,
  plr_tresc       clob,
  plr_uwagi       varchar2(200),
  constraint pliki_rozwiazan_pk primary key (plr_st_login, plr_roz_zadanie, plr_nazwa_pliku),
  constraint pliki_rozwiazan_rozwiazanie_fk foreign key (plr_st_login, plr_roz_zadanie)
    references rozwiazania_studentow (roz_st_login, roz_zadanie) on delete cascade
);

create sequence przedmioty_seq;
create sequence zajecia_seq;
create sequence zadania_seq;

create or replace trigger przedmioty_id
before insert on przedmioty for each row
when (new.pr_id is null)
begin
  select przedmioty_seq.nextval into :new.pr_id from dual;
end;
/

create or replace trigger zajecia_id
before insert on zajecia for each row
when (new.za_id is null)
begin
  select zajecia_seq.nextval into :new.za_id from dual;
end;
/

create or replace trigger zadania_id
before insert on zadania for each row
when (new.zad_id is null)
begin
  select zadania_seq.nextval into :new.zad_id from dual;
end;
/

-- A solution belongs to a meeting of its own subject, and to a task of that subject.
create or replace trigger rozwiazania_spojnosc
before insert or update on rozwiazania_studentow for each row
declare
  n number;
begin
  select count(*) into n from zajecia where za_id = :new.roz_za_id and za_pr_id = :new.roz_pr_id;
  if n = 0 then
    raise_application_error(-20001, 'Zajęcia nie należą do przedmiotu rozwiązania');
  end if;
  if :new.roz_zad_id is not null then
    select count(*) into n from zadania
     where zad_id = :new.roz_zad_id and zad_pr_id = :new.roz_pr_id;
    if n = 0 then
      raise_application_error(-20002, 'Zadanie nie należy do przedmiotu rozwiązania');
    end if;
  end if;
end;
/

-- What a student sees: the subjects they are enrolled in, their meetings and tasks, and their own
-- solutions and files.
create or replace view przedmioty_student as
  select pr_id, pr_nazwa, pr_symbol, pr_rok, pr_semestr
    from przedmioty
   where pr_id in (select zap_pr_id from zapisy where zap_st_login = user);

create or replace view zajecia_student as
  select za_pr_id pk_pr_id, za_id, za_data, za_od_godz, za_do_godz
    from zajecia
   where za_pr_id in (select zap_pr_id from zapisy where zap_st_login = user);

create or replace view wszystkie_zadania as
  select zad_id, zad_tytul, zad_tresc, zad_pr_id
    from zadania
   where zad_pr_id in (select zap_pr_id from zapisy where zap_st_login = user);

create or replace view aktywne_zadania as
  select zad_id, zad_tytul, zad_tresc, zz_za_id za_id
    from zadania join zadania_zajec on (zz_zad_id = zad_id)
   where zad_pr_id in (select zap_pr_id from zapisy where zap_st_login = user);

create or replace view rozwiazania as
  select roz_zadanie, roz_tresc, roz_wynik, roz_pr_id, roz_za_id, roz_zad_id
    from rozwiazania_studentow
   where roz_st_login = user
     and roz_pr_id in (select zap_pr_id from zapisy where zap_st_login = user)
  with check option;

create or replace view pliki_rozwiazan as
  select plr_roz_zadanie, plr_nazwa_pliku, plr_tresc, plr_uwagi
    from pliki_rozwiazan_studentow
   where plr_st_login = user
  with check option;

-- The students' role: the views and nothing else.
create role zeduredurar_oduz;
grant select on przedmioty_student to zeduredurar_oduz;
grant select on zajecia_student to zeduredurar_oduz;
grant select on wszystkie_zadania to zeduredurar_oduz;
grant select on aktywne_zadania to zeduredurar_oduz;
grant select, insert, update, delete on rozwiazania to zeduredurar_oduz;
grant select, insert, update, delete on pliki_rozwiazan to zeduredurar_oduz;

create public synonym przedmioty_student for przedmioty_student;
create public synonym zajecia_student for zajecia_student;
create public synonym wszystkie_zadania for wszystkie_zadania;
create public synonym aktywne_zadania for aktywne_zadania;
create public synonym rozwiazania for rozwiazania;
create public synonym pliki_rozwiazan for pliki_rozwiazan;
